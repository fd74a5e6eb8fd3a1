/*
 * Builds the picker's controls and keeps them in step with one colour. That colour is held twice:
 * as hue, saturation, value and alpha, which place the square and sliders, and as the 8-bit
 * m_color, which is reported and shown as text. Moves of the square or sliders set the first form
 * and derive m_color in applyChange(); a typed hex sets m_color and derives the rest in
 * chooseColor(). Both then call refresh(), which writes the state back to the controls, and emit
 * colorChanged() if m_color differs.
 */
#include "color_picker.h"

#include "color_channel_slider.h"
#include "color_notation.h"
#include "color_swatch.h"
#include "saturation_value_square.h"
#include "ui/widgets/settings_style.h"

#include "l10n/app_localizations.h"
#include "ui/app_theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int squareSide = 300;
constexpr int maxHue = 360;
constexpr int maxAlpha = 255;

QColor fromHsv(double hue, double saturation, double value, double alpha = 1.0)
{
    // Hue 360, the far end of the slider, wraps to 0, the same red, which keeps the fraction
    // passed to Qt below 1.
    const double wrapped = std::fmod(hue, 360.0);
    return QColor::fromHsvF(float(wrapped / 360.0), float(saturation), float(value), float(alpha));
}
} // namespace

// The round preview of the chosen colour beside the sliders.
class ColorPicker::Preview final : public QWidget {
public:
    explicit Preview(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("currentColorSwatch"));
        setFixedSize(40, 40);
    }

    void showColor(const QColor& color)
    {
        // refresh() calls this on every change, so an equal colour skips the repaint.
        if (color == m_color)
            return;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        ColorSwatch::paint(painter, rect(), m_color, QPen(AppTheme::outlineVariant(), 1));
    }

private:
    QColor m_color;
};

// m_color takes the given colour as it is, while the other four fields are derived from it. The
// child widgets are owned by the picker through their parent.
ColorPicker::ColorPicker(QRgb color, QWidget* parent)
    : QWidget(parent), m_hue(ColorNotation::hue(color)), m_saturation(ColorNotation::hsvSaturation(color)),
      m_value(ColorNotation::hsvValue(color)), m_alpha(qAlpha(color) / 255.0), m_color(color)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    m_square = new SaturationValueSquare(this);
    m_square->setAccessibleName(l10n.saturationAndBrightness());
    connect(m_square, &SaturationValueSquare::moved, this, &ColorPicker::setSaturationValue);

    m_hueSlider = new ColorChannelSlider(
        QStringLiteral("hueSlider"), maxHue,
        [](QPainter& painter, const QRectF& track) {
            QLinearGradient gradient(track.topLeft(), track.topRight());
            // Seven stops 60 degrees apart, red at both ends. At full saturation and value just
            // one channel changes between neighbouring stops, so blending them linearly gives the
            // hues in between.
            for (int sector = 0; sector <= 6; ++sector)
                gradient.setColorAt(sector / 6.0, fromHsv(sector * 60.0, 1, 1));
            painter.fillRect(track, gradient);
        },
        this);
    m_hueSlider->setAccessibleName(l10n.hue());
    connect(m_hueSlider, &QAbstractSlider::valueChanged, this, [this](int degrees) { setHue(degrees); });

    m_alphaSlider = new ColorChannelSlider(
        QStringLiteral("opacitySlider"), maxAlpha,
        [this](QPainter& painter, const QRectF& track) {
            ColorSwatch::paintCheckerboard(painter, track);
            QLinearGradient gradient(track.topLeft(), track.topRight());
            const QColor opaque = fromHsv(m_hue, m_saturation, m_value);
            // The clear end keeps the same red, green and blue, so just the opacity changes along
            // the track.
            QColor clear = opaque;
            clear.setAlpha(0);
            gradient.setColorAt(0, clear);
            gradient.setColorAt(1, opaque);
            painter.fillRect(track, gradient);
        },
        this);
    m_alphaSlider->setAccessibleName(l10n.opacity());
    // The cast avoids an integer division, which would give 0 for every position below 255.
    connect(m_alphaSlider, &QAbstractSlider::valueChanged, this,
            [this](int alpha) { setAlpha(double(alpha) / maxAlpha); });

    m_swatch = new Preview(this);

    m_readoutFormat = new QComboBox(this);
    m_readoutFormat->setObjectName(QStringLiteral("readoutFormat"));
    // Hex is left out because it has its own field. The items go in before the signal is
    // connected: adding the first one changes the current index, and refresh() would then use
    // m_readout and m_hexField before they exist.
    for (ColorFormat format : {ColorFormat::rgb, ColorFormat::hsv, ColorFormat::hsl})
        m_readoutFormat->addItem(ColorNotation::label(format), static_cast<int>(format));
    connect(m_readoutFormat, &QComboBox::currentIndexChanged, this, &ColorPicker::refresh);

    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("readout"));
    m_readout->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_hexField = new QLineEdit(this);
    m_hexField->setObjectName(QStringLiteral("hexField"));
    m_hexField->setAccessibleName(l10n.hexColor());
    m_hexField->setToolTip(l10n.hexColorHint());
    // "#AARRGGBB" takes nine characters; the others leave room for spaces around a pasted colour,
    // which fromHex() trims.
    m_hexField->setMaxLength(16);
    m_hexField->setFixedWidth(m_hexField->fontMetrics().horizontalAdvance(QStringLiteral("#WWWWWWWW")) + 16);
    // Six or eight digits are a whole colour, taken as they arrive (a paste, the last digit typed); three
    // digits only when the user is done.
    connect(m_hexField, &QLineEdit::textEdited, this, [this] { takeTypedHex(false); });
    // editingFinished comes on Enter and when the field loses focus.
    connect(m_hexField, &QLineEdit::editingFinished, this, [this] { takeTypedHex(true); });

    m_eyedropper = new QToolButton(this);
    m_eyedropper->setObjectName(QStringLiteral("eyedropperButton"));
    m_eyedropper->setIcon(SettingsStyle::icon(QStringLiteral("eyedropper"), AppTheme::onSurfaceVariant()));
    m_eyedropper->setIconSize(QSize(20, 20));
    m_eyedropper->setAutoRaise(true);
    m_eyedropper->setToolTip(l10n.pickColorFromImage());
    m_eyedropper->setAccessibleName(l10n.pickColorFromImage());
    connect(m_eyedropper, &QToolButton::clicked, this, &ColorPicker::eyedropperRequested);

    auto* sliders = new QVBoxLayout;
    sliders->setSpacing(4);
    sliders->addWidget(m_hueSlider);
    sliders->addWidget(m_alphaSlider);
    auto* swatchRow = new QHBoxLayout;
    swatchRow->addWidget(m_swatch);
    swatchRow->addSpacing(8);
    swatchRow->addLayout(sliders, 1);

    auto* readoutRow = new QHBoxLayout;
    readoutRow->addWidget(m_readoutFormat);
    readoutRow->addSpacing(8);
    readoutRow->addWidget(m_readout, 1);

    auto* hexRow = new QHBoxLayout;
    hexRow->addWidget(new QLabel(ColorNotation::label(ColorFormat::hex), this));
    hexRow->addSpacing(8);
    hexRow->addWidget(m_hexField);
    hexRow->addStretch(1);
    hexRow->addWidget(m_eyedropper);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_square, 0, Qt::AlignHCenter);
    layout->addLayout(swatchRow);
    layout->addLayout(readoutRow);
    layout->addLayout(hexRow);

    // The sliders sit beside the swatch; the square sets the picker's width.
    m_hueSlider->setFixedWidth(squareSide - m_swatch->width() - 8);
    // 300 - 40 - 8 = 252 pixels, the 8 being the spacing added to swatchRow above; change them
    // together.
    m_alphaSlider->setFixedWidth(squareSide - m_swatch->width() - 8);

    // Giving the picker the focus puts it on the square, so the hex field is not focused and
    // refresh() can fill it.
    setFocusProxy(m_square);
    // Comes last because refresh() touches nearly all the controls made above.
    refresh();
}

ColorPicker::~ColorPicker() = default;

QString ColorPicker::readout() const
{
    // The format was stored as each item's data, so the choice does not depend on the item's
    // position. Alpha is added to all three notations: 128 reads "A: 50%".
    const auto format = static_cast<ColorFormat>(m_readoutFormat->currentData().toInt());
    return ColorNotation::text(m_color, format) +
           QStringLiteral(", A: %1%").arg(std::lround(100.0 * qAlpha(m_color) / 255));
}

void ColorPicker::setEyedropperEnabled(bool enabled)
{
    m_eyedropper->setEnabled(enabled);
}

QString ColorPicker::hexText() const
{
    return m_hexField->text();
}

void ColorPicker::setHue(double hue)
{
    m_hue = hue;
    applyChange();
}

void ColorPicker::setSaturationValue(double saturation, double value)
{
    m_saturation = saturation;
    m_value = value;
    applyChange();
}

void ColorPicker::setAlpha(double alpha)
{
    m_alpha = alpha;
    applyChange();
}

// Called after a setter has stored its part of the colour. Different positions can give the same
// 8-bit colour: at value 0 each hue is black. The controls are then still refreshed, as the square
// must show the new hue, but no change is reported.
void ColorPicker::applyChange()
{
    const QRgb color = fromHsv(m_hue, m_saturation, m_value, m_alpha).rgba();
    const bool changed = color != m_color;
    // Stored before refresh() and the signal, so that the read-out and any listener calling
    // color() see the new colour.
    m_color = color;
    refresh();
    if (changed)
        emit colorChanged(color);
}

void ColorPicker::chooseColor(QRgb color)
{
    // A grey keeps the hue the square stands at, as a drag through one does.
    const QColor chosen = QColor::fromRgba(color);
    // Typing #808080 while the hue is 200 leaves it at 200 and sets saturation to 0 and value to
    // 128 / 255. Black has saturation 0 too and so also keeps the hue.
    if (ColorNotation::hsvSaturation(color) > 0)
        m_hue = ColorNotation::hue(color);
    m_saturation = ColorNotation::hsvSaturation(color);
    m_value = ColorNotation::hsvValue(color);
    m_alpha = chosen.alphaF();
    const bool changed = color != m_color;
    m_color = color;
    refresh();
    if (changed)
        emit colorChanged(color);
}

// Runs for each edit by the user, with finished false, and again when editing ends. Text set by
// the program does not emit textEdited, so refresh() can fill the field without coming back here.
// After Enter the field still has the focus and refresh() leaves it alone, which is why the text
// is set here directly.
void ColorPicker::takeTypedHex(bool finished)
{
    const QString typed = m_hexField->text();
    const std::optional<QRgb> color = ColorNotation::fromHex(typed);
    // "#1a2" may be the start of a longer colour, so three digits wait for the end. On the way to
    // "#80112233", the first six digits are taken as the opaque #801122, seven change nothing, and
    // eight give the colour with alpha 0x80.
    const qsizetype digits = typed.trimmed().remove(QLatin1Char('#')).size();
    if (color && (finished || digits == 6 || digits == 8))
        chooseColor(*color);
    // Once the user is done, the field shows the colour the picker holds, also after a typo.
    if (finished)
        m_hexField->setText(ColorNotation::shortHexText(m_color));
}

// Pushes the fields into the controls and never changes the fields, so it can be run at any time
// after construction.
void ColorPicker::refresh()
{
    const QColor current = QColor::fromRgba(m_color);
    m_square->showColor(m_hue, m_saturation, m_value, current);
    {
        // The sliders show the colour; only a move of their own reports a change.
        const QSignalBlocker hueBlocker(m_hueSlider);
        const QSignalBlocker alphaBlocker(m_alphaSlider);
        // The slider takes whole degrees while m_hue keeps its fraction. Without the blockers, a
        // hue of 329.9 would come back through setHue() as 330 and could alter a colour the user
        // had typed exactly.
        m_hueSlider->setValue(int(std::lround(m_hue)));
        m_alphaSlider->setValue(int(std::lround(m_alpha * maxAlpha)));
    }
    m_hueSlider->setThumbColor(current);
    m_alphaSlider->setThumbColor(current);
    // The opacity track is drawn from the current colour.
    m_alphaSlider->update();
    // From here on the parts are drawn from m_color, not from the hue, saturation and value
    // fields.
    m_swatch->showColor(current);
    m_readout->setText(readout());
    // While the user types, the text is theirs.
    if (!m_hexField->hasFocus())
        m_hexField->setText(ColorNotation::shortHexText(m_color));
}
