/*
 * Leaves the value, range and actions to QAbstractSlider and adds the drawing and the mapping
 * between pixels and values. A press or drag turns x into a position through valueAt, and painting
 * turns the position back into x; both measure from trackRect, which keeps the thumb under the
 * pointer. The thumb's colour does not follow the value by itself: it has to be passed to
 * setThumbColor.
 */
#include "color_channel_slider.h"

#include "color_swatch.h"

#include "ui/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using ColorSwatch::thumbRadius;

// The track painter must hold a function, since every paint calls it without a check.
ColorChannelSlider::ColorChannelSlider(const QString& name, int maximum, TrackPainter paintTrack,
                                       QWidget* parent)
    : QAbstractSlider(parent), m_paintTrack(std::move(paintTrack))
{
    setObjectName(name);
    setOrientation(Qt::Horizontal);
    // The track is a colour scale drawn left to right in every language; the keys follow what is drawn.
    setLayoutDirection(Qt::LeftToRight);
    setRange(0, maximum);
    setSingleStep(1);
    setPageStep(10);
    setFixedHeight(2 * thumbRadius + 6);
    setFocusPolicy(Qt::StrongFocus);
}

void ColorChannelSlider::setThumbColor(const QColor& color)
{
    if (color == m_thumbColor)
        return;
    m_thumbColor = color;
    update();
}

void ColorChannelSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    QPainterPath path;
    path.addRoundedRect(track, track.height() / 2, track.height() / 2);
    // The clip to the rounded track must end before the focus ring and the thumb, which reach
    // beyond it.
    painter.save();
    painter.setClipPath(path);
    m_paintTrack(painter, track);
    painter.restore();
    if (hasFocus()) {
        painter.setPen(QPen(AppTheme::primary(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    // The slider position follows a drag even when tracking is off and the value lags behind. The
    // lower bound of 1 avoids a division by zero for an empty range.
    const double fraction = double(sliderPosition() - minimum()) / std::max(1, maximum() - minimum());
    ColorSwatch::paintThumb(painter, QPointF(track.left() + fraction * track.width(), track.center().y()),
                            m_thumbColor);
}

void ColorChannelSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Goes down before moving, because Qt emits sliderMoved only while the slider is down.
    setSliderDown(true);
    setSliderPosition(valueAt(event->position().x()));
}

void ColorChannelSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !isSliderDown()) {
        event->ignore();
        return;
    }
    setSliderPosition(valueAt(event->position().x()));
}

void ColorChannelSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // With tracking off, this is where the dragged position becomes the value.
    if (event->button() == Qt::LeftButton)
        setSliderDown(false);
}

void ColorChannelSlider::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ShiftModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            triggerAction(SliderPageStepSub);
            return;
        case Qt::Key_Right:
        case Qt::Key_Up:
            triggerAction(SliderPageStepAdd);
            return;
        default:
            break;
        }
    }
    QAbstractSlider::keyPressEvent(event);
}

QRectF ColorChannelSlider::trackRect() const
{
    // Inset by the thumb's radius at both ends, so the thumb fits inside the widget at minimum and
    // maximum.
    return QRectF(thumbRadius, height() / 2.0 - 6, width() - 2 * thumbRadius, 12);
}

int ColorChannelSlider::valueAt(double x) const
{
    const QRectF track = trackRect();
    // A pointer beyond the track gives the nearer end. With a range of 0 to 255, a quarter of the
    // way along is 63.75, which becomes 64.
    const double fraction = std::clamp((x - track.left()) / track.width(), 0.0, 1.0);
    return minimum() + int(std::lround(fraction * (maximum() - minimum())));
}
