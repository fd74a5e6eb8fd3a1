#pragma once

class QColor;
class QPainter;
class QPen;
class QPointF;
class QRectF;

// The round swatch the colour controls share: the colour over a checkerboard, so that a translucent
// colour reads as translucent. The colour button, the picker's preview and the thumbs of its square and
// sliders all draw it.
namespace ColorSwatch {
constexpr int thumbRadius = 9;

// A swatch filling the bounds, less a pixel for the rim.
void paint(QPainter& painter, const QRectF& bounds, const QColor& color, const QPen& rim);
// A draggable thumb: a white ring around a swatch of the colour.
void paintThumb(QPainter& painter, const QPointF& centre, const QColor& color);
void paintCheckerboard(QPainter& painter, const QRectF& area);
} // namespace ColorSwatch
