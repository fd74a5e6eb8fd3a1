/*
 * Draws the swatch with its icon and makes Enter act like a press; setColor() settles both the
 * fill and the icon's colour, and painting only reads them.
 */
#include "color_swatch_button.h"

#include "color_swatch.h"
#include "ui/widgets/settings_style.h"

#include "ui/app_theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int side = 50;
constexpr int iconSide = 22;
} // namespace

ColorSwatchButton::ColorSwatchButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("swatch"));
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

// The icon is white only when the grey level is at most 150 and the alpha at least 100. Opaque
// yellow has a grey level of 215 and gets the theme's colour; opaque blue has 39 and gets white.
void ColorSwatchButton::setColor(QRgb color)
{
    const QColor next = QColor::fromRgba(color);
    if (next == m_color)
        return;
    m_color = next;
    // The eyedropper must stay visible on light and dark colours alike.
    m_iconColor = qGray(color) > 150 || qAlpha(color) < 100 ? AppTheme::onSurface() : QColor(Qt::white);
    update();
}

void ColorSwatchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The thicker focus rim still fits, since the circle is inset by a pixel.
    const QPen rim(hasFocus() ? AppTheme::primary() : AppTheme::outlineVariant(), hasFocus() ? 2 : 1);
    ColorSwatch::paint(painter, rect(), m_color, rim);
    const QPixmap icon =
        SettingsStyle::pixmap(QStringLiteral("eyedropper"), iconSide, m_iconColor, devicePixelRatioF());
    painter.drawPixmap(QPointF((width() - iconSide) / 2.0, (height() - iconSide) / 2.0), icon);
}

void ColorSwatchButton::keyPressEvent(QKeyEvent* event)
{
    // Qt's buttons take only Space; outside a dialog Enter would otherwise do nothing here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        // click() also emits pressed(), the signal the colour button opens its picker on.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
