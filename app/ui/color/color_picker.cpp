/*
 * Holds one colour as separate hue, saturation, value and opacity figures and keeps a square, two
 * sliders, a swatch and a text line in step with them. A move of a part reaches setHue(),
 * setSaturationValue() or setAlpha(), which store their figures and hand over to applyChange().
 * That packs the colour, redraws the parts through refresh() and then reports the colour if its
 * packed form differs. refresh() only pushes state outwards, so showing a colour never counts as
 * choosing one.
 */
#include "color_picker.h"

#include "color_channel_slider.h"
#include "color_notation.h"
#include "color_swatch.h"
#include "saturation_value_square.h"

#include "l10n/app_localizations.h"
#include "ui/app_theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Has to equal the side that the square fixes for itself, since the slider widths are worked out
// from it.
constexpr int squareSide = 300;
constexpr int maxHue = 360;
constexpr int maxAlpha = 255;

// The slider runs up to 360, which wraps to 0 and so gives the same red as its left end. fmod()
// keeps the sign, so the hue must not be negative.
QColor fromHsv(double hue, double saturation, double value, double alpha = 1.0)
{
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
        // m_color starts out invalid, so the first real colour always gets past this check.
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

// The figures are derived from the given colour once, while the packed colour is kept exactly as
// passed in. The constructor ends with refresh() rather than applyChange(), so building a picker
// reports no change.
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
            // Seven stops 60 degrees apart are enough, because between two of them only one RGB
            // channel changes. The last, at 360, wraps to red again.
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
            // The checkerboard goes down first so that it shows through the translucent end of the
            // gradient. The hue, saturation and value are read at paint time, so the track is
            // right only if it is repainted when they change.
            ColorSwatch::paintCheckerboard(painter, track);
            QLinearGradient gradient(track.topLeft(), track.topRight());
            const QColor opaque = fromHsv(m_hue, m_saturation, m_value);
            QColor clear = opaque;
            clear.setAlpha(0);
            gradient.setColorAt(0, clear);
            gradient.setColorAt(1, opaque);
            painter.fillRect(track, gradient);
        },
        this);
    m_alphaSlider->setAccessibleName(l10n.opacity());
    // The slider's whole steps survive the trip through a fraction: 128 becomes 0.50196, and
    // refresh() turns that back into 128.
    connect(m_alphaSlider, &QAbstractSlider::valueChanged, this,
            [this](int alpha) { setAlpha(double(alpha) / maxAlpha); });

    m_swatch = new Preview(this);

    m_readoutFormat = new QComboBox(this);
    m_readoutFormat->setObjectName(QStringLiteral("readoutFormat"));
    for (ColorFormat format : {ColorFormat::rgb, ColorFormat::hsv, ColorFormat::hsl})
        m_readoutFormat->addItem(ColorNotation::label(format), static_cast<int>(format));
    // Connected only after the items are in: adding the first one changes the current index, and
    // refresh() would then run before m_readout exists.
    connect(m_readoutFormat, &QComboBox::currentIndexChanged, this, &ColorPicker::refresh);

    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("readout"));
    m_readout->setTextInteractionFlags(Qt::TextSelectableByMouse);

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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_square, 0, Qt::AlignHCenter);
    layout->addLayout(swatchRow);
    layout->addLayout(readoutRow);

    // The sliders sit beside the swatch; the square sets the picker's width.
    m_hueSlider->setFixedWidth(squareSide - m_swatch->width() - 8);
    // 300 less the swatch's 40 and the gap of 8 leaves 252; a new gap in the swatch row needs the
    // same change here.
    m_alphaSlider->setFixedWidth(squareSide - m_swatch->width() - 8);

    // Focus given to the picker lands on the square, so the arrow keys work at once.
    setFocusProxy(m_square);
    refresh();
}

ColorPicker::~ColorPicker() = default;

// Reads the packed colour rather than the kept figures, so the text describes exactly what color()
// returns. Opacity is rounded to a whole per cent: an alpha of 128 reads as 50%.
QString ColorPicker::readout() const
{
    const auto format = static_cast<ColorFormat>(m_readoutFormat->currentData().toInt());
    return ColorNotation::text(m_color, format) +
           QStringLiteral(", A: %1%").arg(std::lround(100.0 * qAlpha(m_color) / 255));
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

// The packed colour has 8 bits a channel, so different figures can give the same one. With a
// saturation of 0, turning the hue from 0 to 120 leaves the grey as it was: the square takes on
// the new hue, but nothing is reported.
void ColorPicker::applyChange()
{
    const QRgb color = fromHsv(m_hue, m_saturation, m_value, m_alpha).rgba();
    const bool changed = color != m_color;
    m_color = color;
    // Comes before the signal, so that a listener finds the parts and the readout already up to
    // date.
    refresh();
    if (changed)
        emit colorChanged(color);
}

void ColorPicker::refresh()
{
    const QColor current = QColor::fromRgba(m_color);
    // Gets the kept figures, not ones worked back from the packed colour, which would lose the hue
    // of a grey.
    m_square->showColor(m_hue, m_saturation, m_value, current);
    {
        // The sliders show the colour; only a move of their own reports a change.
        const QSignalBlocker hueBlocker(m_hueSlider);
        const QSignalBlocker alphaBlocker(m_alphaSlider);
        // The sliders hold whole numbers. Unblocked, a hue of 210.4 would come back through
        // setHue() as 210 and overwrite the finer figure.
        m_hueSlider->setValue(int(std::lround(m_hue)));
        m_alphaSlider->setValue(int(std::lround(m_alpha * maxAlpha)));
    }
    m_hueSlider->setThumbColor(current);
    m_alphaSlider->setThumbColor(current);
    // The opacity track is drawn from the current colour.
    m_alphaSlider->update();
    m_swatch->showColor(current);
    m_readout->setText(readout());
}
