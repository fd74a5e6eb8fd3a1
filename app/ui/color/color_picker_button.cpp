#include "color_picker_button.h"

#include "color_notation_box.h"
#include "color_picker.h"
#include "color_picker_popup.h"
#include "color_swatch_button.h"
#include "ui/widgets/settings_style.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ColorPickerButton::ColorPickerButton(const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_swatch(new ColorSwatchButton(this)),
      m_formatBox(new QComboBox(this)), m_notationBox(new ColorNotationBox(this))
{
    auto* title = new QLabel(caption, this);
    title->setObjectName(QStringLiteral("caption"));
    title->setFont(SettingsStyle::smallTitle(font()));

    // The swatch is the caption's colour to a screen reader.
    m_swatch->setText(caption);
    connect(m_swatch, &QAbstractButton::pressed, this, [this] {
        openPicker();
        // The pop-up takes the mouse and the keys before the release can reach the swatch.
        m_swatch->setDown(false);
    });

    m_formatBox->setObjectName(QStringLiteral("formatBox"));
    m_formatBox->setFixedWidth(80);
    for (ColorFormat format : ColorNotation::formats())
        m_formatBox->addItem(ColorNotation::label(format), static_cast<int>(format));
    // Connected after the box is filled, so the first item does not set m_format. The list from
    // formats() therefore has to begin with the notation that m_format starts with, or the box and
    // the text would disagree.
    connect(m_formatBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_format = static_cast<ColorFormat>(m_formatBox->itemData(index).toInt());
        showNotation();
    });

    connect(m_notationBox, &QAbstractButton::clicked, this, &ColorPickerButton::copyNotation);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_swatch);
    row->addSpacing(12);
    row->addWidget(m_formatBox);
    row->addSpacing(12);
    row->addWidget(m_notationBox, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addLayout(row);

    // setColor() would return at once for the colour m_color starts with, so the first fill is
    // done directly.
    m_hexText = ColorNotation::hexText(m_color);
    m_swatch->setColor(m_color);
    showNotation();
}

ColorPickerButton::~ColorPickerButton() = default;

void ColorPickerButton::setColor(QRgb color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_hexText = ColorNotation::hexText(color);
    m_swatch->setColor(color);
    showNotation();
}

void ColorPickerButton::setEyedropperEnabled(bool enabled)
{
    m_eyedropperEnabled = enabled;
    if (m_popup)
        m_popup->picker()->setEyedropperEnabled(enabled);
}

QString ColorPickerButton::notationText() const
{
    return ColorNotation::text(m_color, m_format);
}

void ColorPickerButton::openPicker()
{
    if (m_popup)
        return;
    m_popup = new ColorPickerPopup(m_caption, m_color, this);
    connect(m_popup, &ColorPickerPopup::colorChanged, this, &ColorPickerButton::colorChanged);
    // A pop-up closes at the first click outside it: it goes first, so that click can reach the cards.
    connect(m_popup, &ColorPickerPopup::eyedropperRequested, this, [this] {
        m_popup->close();
        emit eyedropperRequested();
    });
    m_popup->picker()->setEyedropperEnabled(m_eyedropperEnabled);
    const QRect block(mapToGlobal(QPoint(0, 0)), size());
    const QWidget* top = window();
    const QRect windowRect(top->mapToGlobal(QPoint(0, 0)), top->size());
    m_popup->popUp(block, windowRect);
}

ColorPickerPopup* ColorPickerButton::picker() const
{
    return m_popup;
}

void ColorPickerButton::copyNotation()
{
    // The notation is computed anew for the colour of the moment; a failed clipboard write is not
    // something the user can act on, so the confirmation shows regardless.
    QGuiApplication::clipboard()->setText(ColorNotation::clipboardText(notationText()));
    m_notationBox->confirmCopy();
}

bool ColorPickerButton::isCopyConfirmationShown() const
{
    return m_notationBox->isConfirmationShown();
}

// Has to run after each change of m_color or m_format, since the box keeps only the text it was
// last given.
void ColorPickerButton::showNotation()
{
    m_notationBox->setNotation(notationText());
}
