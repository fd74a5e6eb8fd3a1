/*
 * Frames a ColorPicker in a pop-up window that destroys itself on closing. The constructor builds
 * the content and forwards the picker's colour and eyedropper signals unchanged, so an owner can
 * listen to the pop-up alone. popUp() then sizes the window, takes its corner from placement(),
 * shows it and gives the picker the keyboard.
 */
#include "color_picker_popup.h"

#include "color_picker.h"
#include "ui/widgets/settings_style.h"

#include "l10n/app_localizations.h"
#include "ui/app_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

ColorPickerPopup::ColorPickerPopup(const QString& caption, QRgb color, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_picker(new ColorPicker(color, this))
{
    setObjectName(QStringLiteral("colorPickerPopup"));
    // Closing deletes the object, so an owner needs a guarded pointer such as QPointer, which
    // turns null by itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setMinimumHeight(48);

    auto* title = new QLabel(caption, this);
    title->setFont(SettingsStyle::smallTitle(font()));

    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closePickerButton"));
    close->setIcon(SettingsStyle::icon(QStringLiteral("close"), AppTheme::onSurfaceVariant()));
    close->setAutoRaise(true);
    close->setToolTip(AppLocalizations::current().closePanel());
    close->setAccessibleName(AppLocalizations::current().closePanel());
    connect(close, &QToolButton::clicked, this, &QWidget::close);

    auto* heading = new QHBoxLayout;
    heading->addWidget(title);
    heading->addStretch();
    heading->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->addLayout(heading);
    layout->addWidget(m_picker);

    connect(m_picker, &ColorPicker::colorChanged, this, &ColorPickerPopup::colorChanged);
    connect(m_picker, &ColorPicker::eyedropperRequested, this, &ColorPickerPopup::eyedropperRequested);
}

void ColorPickerPopup::popUp(const QRect& anchor, const QRect& window)
{
    // placement() works from size(), so the layout's size has to be applied first.
    adjustSize();
    move(placement(anchor, size(), window));
    show();
    m_picker->setFocus(Qt::PopupFocusReason);
}

QPoint ColorPickerPopup::placement(const QRect& anchor, const QSize& size, const QRect& window)
{
    QPoint topLeft(anchor.left(), anchor.bottom() + 1);
    // right() is the last column inside, hence the + 1. In a window from 0 to 799, a pop-up 300
    // wide wanted at 600 moves to 500. One 900 wide gets -100 from the min, and the outer max
    // brings it back to 0.
    topLeft.setX(std::max(window.left(), std::min(topLeft.x(), window.right() + 1 - size.width())));
    topLeft.setY(std::max(window.top(), std::min(topLeft.y(), window.bottom() + 1 - size.height())));
    return topLeft;
}

void ColorPickerPopup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}
