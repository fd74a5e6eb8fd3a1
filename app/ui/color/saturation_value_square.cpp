/*
 * Maps a point to a saturation and value pair and back, over a background drawn for one hue. The
 * mouse, the arrow keys and a screen reader all end in moved() and leave the stored figures alone.
 * The marker moves only when the owner answers with showColor(), which also decides how much to
 * repaint.
 */
#include "saturation_value_square.h"

#include "color_swatch.h"

#include "l10n/app_localizations.h"
#include "ui/app_theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using ColorSwatch::thumbRadius;

namespace {
constexpr int side = 300;
constexpr double keyStep = 0.01;

int percent(double fraction)
{
    return int(std::lround(fraction * 100));
}

// A slider to screen readers. AT-SPI carries one number per control, so the saturation is the number
// (in per cent, as it is set by the left and right arrows) and the text names both figures.
class SquareAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SquareAccessible(SaturationValueSquare* square) : QAccessibleWidget(square, QAccessible::Slider)
    {}

    // Without this answer Qt would not find the value interface. The cast matters because the
    // result is a bare void pointer and the second base class lies at another address than the
    // first.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        if (type != QAccessible::Value)
            return QAccessibleWidget::text(type);
        const AppLocalizations& l10n = AppLocalizations::current();
        return QStringLiteral("%1 %2%, %3 %4%")
            .arg(l10n.saturation())
            .arg(percent(square()->saturation()))
            .arg(l10n.brightness())
            .arg(percent(square()->value()));
    }

    QVariant currentValue() const override { return percent(square()->saturation()); }
    // Takes per cent, so 150 is clamped to 1.0, and sends the present value along unchanged. Like
    // the other inputs it only asks for a move; the owner carries it out.
    void setCurrentValue(const QVariant& value) override
    {
        emit square()->moved(std::clamp(value.toDouble() / 100, 0.0, 1.0), square()->value());
    }
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    SaturationValueSquare* square() const { return static_cast<SaturationValueSquare*>(widget()); }
};

// Qt asks by the class name from the meta-object, so renaming the class or moving it into a
// namespace needs the same change here. A null result leaves the object to other factories.
QAccessibleInterface* squareFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("SaturationValueSquare") && object->isWidgetType())
        return new SquareAccessible(static_cast<SaturationValueSquare*>(object));
    return nullptr;
}

QColor fromHsv(double hue, double saturation, double value)
{
    return QColor::fromHsvF(float(std::fmod(hue, 360.0) / 360.0), float(saturation), float(value));
}
} // namespace

SaturationValueSquare::SaturationValueSquare(QWidget* parent) : QWidget(parent)
{
    // A local static runs once, so only the first square built installs the factory.
    static const bool installed = [] {
        QAccessible::installFactory(squareFactory);
        return true;
    }();
    Q_UNUSED(installed);

    setObjectName(QStringLiteral("saturationValueSquare"));
    setFixedSize(side, side);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

// A new hue redraws everything, a new position or colour only the marker, and identical figures
// nothing.
void SaturationValueSquare::showColor(double hue, double saturation, double value, const QColor& current)
{
    const bool moved = saturation != m_saturation || value != m_value;
    // m_hue starts at -1, which no real hue equals, so the first call always takes this branch.
    if (hue != m_hue) {
        m_hue = hue;
        m_background = QImage();
        update();
    } else if (moved || current != m_current) {
        // Only the marker moved: repaint where it was and where it is.
        update(markerRect());
        // Has to stand between the two updates: markerRect() reads these members, giving the old
        // place before and the new one after.
        m_saturation = saturation;
        m_value = value;
        update(markerRect());
    }
    m_saturation = saturation;
    m_value = value;
    m_current = current;
    // Also sent when only the value moved, because the accessible text names both figures.
    if (moved && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, percent(saturation));
        QAccessible::updateAccessibility(&event);
    }
}

void SaturationValueSquare::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // The background is drawn on the first paint after a hue change and reused while the marker
    // moves.
    if (m_background.isNull())
        m_background = renderBackground();
    painter.drawImage(0, 0, m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    // The thumb leaves the opacity out, since the square offers only saturation and value.
    QColor opaque = m_current;
    opaque.setAlpha(255);
    ColorSwatch::paintThumb(painter, markerCentre(), opaque);
    if (hasFocus()) {
        painter.setPen(QPen(AppTheme::primary(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void SaturationValueSquare::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        report(event->position());
}

void SaturationValueSquare::mouseMoveEvent(QMouseEvent* event)
{
    // A move event has no button of its own, so the held buttons are tested. A drag goes on
    // outside the square, where report() clamps the position.
    if (event->buttons() & Qt::LeftButton)
        report(event->position());
}

// Steps from the figures last shown and clamps them, so 0.95 with Shift and Right gives 1.0. A key
// that is not handled leaves before the signal.
void SaturationValueSquare::keyPressEvent(QKeyEvent* event)
{
    const double step = event->modifiers() & Qt::ShiftModifier ? keyStep * 10 : keyStep;
    double saturation = m_saturation;
    double value = m_value;
    switch (event->key()) {
    case Qt::Key_Left:
        saturation -= step;
        break;
    case Qt::Key_Right:
        saturation += step;
        break;
    case Qt::Key_Down:
        value -= step;
        break;
    case Qt::Key_Up:
        value += step;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    emit moved(std::clamp(saturation, 0.0, 1.0), std::clamp(value, 0.0, 1.0));
}

// White to the pure hue across, then clear to black downwards, adds up to the HSV formula. For hue
// 0 with both figures at 0.5, the first pass gives about (255, 128, 128) and the second halves it
// to (128, 64, 64). The image is made in device pixels but painted in widget coordinates, thanks
// to its pixel ratio.
QImage SaturationValueSquare::renderBackground() const
{
    QImage image(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(&image);
    QLinearGradient across(0, 0, width(), 0);
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, fromHsv(m_hue, 1, 1));
    painter.fillRect(rect(), across);
    QLinearGradient down(0, 0, 0, height());
    down.setColorAt(0, Qt::transparent);
    down.setColorAt(1, Qt::black);
    painter.fillRect(rect(), down);
    return image;
}

// The value grows upwards while y grows downwards: a saturation of 0.25 and a value of 0.8 lie at
// (75, 60).
QPointF SaturationValueSquare::markerCentre() const
{
    return {m_saturation * width(), (1.0 - m_value) * height()};
}

// Two pixels more than the radius on each side take in the thumb's outline and its smoothed edge;
// toAlignedRect() rounds outwards.
QRect SaturationValueSquare::markerRect() const
{
    const QPointF c = markerCentre();
    return QRectF(c.x() - thumbRadius - 2, c.y() - thumbRadius - 2, 2 * thumbRadius + 4, 2 * thumbRadius + 4)
        .toAlignedRect();
}

// The inverse of markerCentre(): (75, 60) gives 0.25 and 0.8, and an x of -20 gives 0.
void SaturationValueSquare::report(const QPointF& position)
{
    emit moved(std::clamp(position.x() / width(), 0.0, 1.0),
               std::clamp(1.0 - position.y() / height(), 0.0, 1.0));
}
