#include "color_picker.h"

#include "color_notation.h"

#include "ui/app_theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {
constexpr int squareSide = 300;
constexpr int thumbRadius = 9;

QColor fromHsv(double hue, double saturation, double value, double alpha = 1.0)
{
    const double wrapped = std::fmod(hue, 360.0);
    return QColor::fromHsvF(float(wrapped / 360.0), float(saturation), float(value), float(alpha));
}

// Arrow keys move by one step, with Shift by ten; Home and End go to the ends.
std::optional<double> steppedByKey(const QKeyEvent* event, double current, double step,
                                   Qt::Orientation orientation)
{
    const double amount = event->modifiers() & Qt::ShiftModifier ? step * 10 : step;
    switch (event->key()) {
    case Qt::Key_Left:
        return orientation == Qt::Horizontal ? std::optional(current - amount) : std::nullopt;
    case Qt::Key_Right:
        return orientation == Qt::Horizontal ? std::optional(current + amount) : std::nullopt;
    case Qt::Key_Down:
        return current - amount;
    case Qt::Key_Up:
        return current + amount;
    case Qt::Key_Home:
        return 0.0;
    case Qt::Key_End:
        return 1.0;
    default:
        return std::nullopt;
    }
}

void paintCheckerboard(QPainter& painter, const QRectF& area)
{
    static const QPixmap tile = [] {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::white);
        QPainter tilePainter(&pixmap);
        tilePainter.fillRect(0, 0, 6, 6, QColor(0xFFCCCCCC));
        tilePainter.fillRect(6, 6, 6, 6, QColor(0xFFCCCCCC));
        return pixmap;
    }();
    painter.fillRect(area, QBrush(tile));
}

void paintThumb(QPainter& painter, const QPointF& centre, const QColor& color)
{
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, thumbRadius, thumbRadius);
    painter.setPen(Qt::NoPen);
    QPainterPath inner;
    inner.addEllipse(centre, thumbRadius - 2.5, thumbRadius - 2.5);
    painter.save();
    painter.setClipPath(inner);
    paintCheckerboard(painter, inner.boundingRect());
    painter.restore();
    painter.setBrush(color);
    painter.drawPath(inner);
}
} // namespace

// The square of every saturation (left to right) and value (bottom to top) for one hue.
class ColorPicker::SaturationValueSquare final : public QWidget {
public:
    std::function<void(double saturation, double value)> moved;

    explicit SaturationValueSquare(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("saturationValueSquare"));
        setFixedSize(squareSide, squareSide);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::CrossCursor);
    }

    void showColor(double hue, double saturation, double value, const QColor& current)
    {
        if (hue != m_hue) {
            m_hue = hue;
            m_background = QImage();
            update();
        } else if (saturation != m_saturation || value != m_value || current != m_current) {
            // Only the marker moved: repaint where it was and where it is.
            update(markerRect());
            m_saturation = saturation;
            m_value = value;
            update(markerRect());
        }
        m_saturation = saturation;
        m_value = value;
        m_current = current;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setClipRegion(event->region());
        if (m_background.isNull())
            m_background = renderBackground();
        painter.drawImage(0, 0, m_background);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor opaque = m_current;
        opaque.setAlpha(255);
        paintThumb(painter, markerCentre(), opaque);
        if (hasFocus()) {
            painter.setPen(QPen(AppTheme::primary(), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            report(event->position());
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            report(event->position());
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const double step = 0.01;
        const auto saturation = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right
                                    ? steppedByKey(event, m_saturation, step, Qt::Horizontal)
                                    : std::optional(m_saturation);
        const auto value = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
                               ? steppedByKey(event, m_value, step, Qt::Vertical)
                               : std::optional(m_value);
        if (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right && event->key() != Qt::Key_Up &&
            event->key() != Qt::Key_Down) {
            QWidget::keyPressEvent(event);
            return;
        }
        if (moved)
            moved(std::clamp(*saturation, 0.0, 1.0), std::clamp(*value, 0.0, 1.0));
    }

    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    QImage renderBackground() const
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

    QPointF markerCentre() const { return {m_saturation * width(), (1.0 - m_value) * height()}; }
    QRect markerRect() const
    {
        const QPointF c = markerCentre();
        return QRectF(c.x() - thumbRadius - 2, c.y() - thumbRadius - 2, 2 * thumbRadius + 4,
                      2 * thumbRadius + 4)
            .toAlignedRect();
    }

    void report(const QPointF& position)
    {
        if (!moved)
            return;
        moved(std::clamp(position.x() / width(), 0.0, 1.0),
              std::clamp(1.0 - position.y() / height(), 0.0, 1.0));
    }

    double m_hue = -1;
    double m_saturation = 0;
    double m_value = 0;
    QColor m_current;
    QImage m_background;
};

// A horizontal track of one channel (hue or opacity) with a round thumb painted in the current colour.
class ColorPicker::ChannelSlider final : public QWidget {
public:
    using TrackPainter = std::function<void(QPainter&, const QRectF& track)>;
    std::function<void(double fraction)> moved;

    ChannelSlider(const QString& name, double keyStep, TrackPainter paintTrack, QWidget* parent)
        : QWidget(parent), m_keyStep(keyStep), m_paintTrack(std::move(paintTrack))
    {
        setObjectName(name);
        setFixedSize(squareSide, 2 * thumbRadius + 6);
        setFocusPolicy(Qt::StrongFocus);
    }

    void showFraction(double fraction, const QColor& thumbColor)
    {
        if (fraction == m_fraction && thumbColor == m_thumbColor)
            return;
        m_fraction = fraction;
        m_thumbColor = thumbColor;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track = trackRect();
        QPainterPath path;
        path.addRoundedRect(track, track.height() / 2, track.height() / 2);
        painter.save();
        painter.setClipPath(path);
        m_paintTrack(painter, track);
        painter.restore();
        if (hasFocus()) {
            painter.setPen(QPen(AppTheme::primary(), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
        paintThumb(painter, QPointF(track.left() + m_fraction * track.width(), track.center().y()),
                   m_thumbColor);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            report(event->position().x());
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            report(event->position().x());
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const auto next = steppedByKey(event, m_fraction, m_keyStep, Qt::Horizontal);
        if (!next) {
            QWidget::keyPressEvent(event);
            return;
        }
        if (moved)
            moved(std::clamp(*next, 0.0, 1.0));
    }

    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    QRectF trackRect() const
    {
        return QRectF(thumbRadius, height() / 2.0 - 6, width() - 2 * thumbRadius, 12);
    }

    void report(double x)
    {
        const QRectF track = trackRect();
        if (moved)
            moved(std::clamp((x - track.left()) / track.width(), 0.0, 1.0));
    }

    double m_keyStep;
    TrackPainter m_paintTrack;
    double m_fraction = -1;
    QColor m_thumbColor;
};

class ColorPicker::RoundSwatch final : public QWidget {
public:
    explicit RoundSwatch(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("currentColorSwatch"));
        setFixedSize(40, 40);
    }

    void showColor(const QColor& color)
    {
        if (color == m_color)
            return;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.setClipPath(circle);
        paintCheckerboard(painter, rect());
        painter.fillPath(circle, m_color);
        painter.setClipping(false);
        painter.setPen(QPen(AppTheme::outlineVariant(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(circle);
    }

private:
    QColor m_color;
};

ColorPicker::ColorPicker(QRgb color, QWidget* parent)
    : QWidget(parent), m_hue(ColorNotation::hue(color)), m_saturation(ColorNotation::hsvSaturation(color)),
      m_value(ColorNotation::hsvValue(color)), m_alpha(qAlpha(color) / 255.0), m_color(color)
{
    m_square = new SaturationValueSquare(this);
    m_square->moved = [this](double saturation, double value) { setSaturationValue(saturation, value); };

    m_hueSlider = new ChannelSlider(
        QStringLiteral("hueSlider"), 1.0 / 360,
        [](QPainter& painter, const QRectF& track) {
            QLinearGradient gradient(track.topLeft(), track.topRight());
            for (int sector = 0; sector <= 6; ++sector)
                gradient.setColorAt(sector / 6.0, fromHsv(sector * 60.0, 1, 1));
            painter.fillRect(track, gradient);
        },
        this);
    m_hueSlider->moved = [this](double fraction) { setHue(fraction * 360.0); };

    m_alphaSlider = new ChannelSlider(
        QStringLiteral("opacitySlider"), 1.0 / 255,
        [this](QPainter& painter, const QRectF& track) {
            paintCheckerboard(painter, track);
            QLinearGradient gradient(track.topLeft(), track.topRight());
            const QColor opaque = fromHsv(m_hue, m_saturation, m_value);
            QColor clear = opaque;
            clear.setAlpha(0);
            gradient.setColorAt(0, clear);
            gradient.setColorAt(1, opaque);
            painter.fillRect(track, gradient);
        },
        this);
    m_alphaSlider->moved = [this](double fraction) { setAlpha(fraction); };

    m_swatch = new RoundSwatch(this);

    m_readoutFormat = new QComboBox(this);
    m_readoutFormat->setObjectName(QStringLiteral("readoutFormat"));
    for (ColorFormat format : {ColorFormat::rgb, ColorFormat::hsv, ColorFormat::hsl})
        m_readoutFormat->addItem(ColorNotation::label(format), static_cast<int>(format));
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
    m_alphaSlider->setFixedWidth(squareSide - m_swatch->width() - 8);

    setFocusProxy(m_square);
    refresh();
}

ColorPicker::~ColorPicker() = default;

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

void ColorPicker::applyChange()
{
    const QRgb color = fromHsv(m_hue, m_saturation, m_value, m_alpha).rgba();
    const bool changed = color != m_color;
    m_color = color;
    refresh();
    if (changed)
        emit colorChanged(color);
}

void ColorPicker::refresh()
{
    const QColor current = QColor::fromRgba(m_color);
    m_square->showColor(m_hue, m_saturation, m_value, current);
    m_hueSlider->showFraction(m_hue / 360.0, current);
    m_alphaSlider->showFraction(m_alpha, current);
    // The opacity track is drawn from the current colour.
    m_alphaSlider->update();
    m_swatch->showColor(current);
    m_readout->setText(readout());
}
