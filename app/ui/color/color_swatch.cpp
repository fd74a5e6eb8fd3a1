/*
 * Paints the shared colour shapes: checkerboard first, then the colour over it, then any rim. Both
 * round shapes change the painter's clip, pen and brush, so each works between save() and
 * restore() to hand the caller's state back.
 */
#include "color_swatch.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ColorSwatch {

void paint(QPainter& painter, const QRectF& bounds, const QColor& color, const QPen& rim)
{
    QPainterPath circle;
    // The one-pixel inset leaves room for the outer half of a rim up to 2 wide.
    circle.addEllipse(bounds.adjusted(1, 1, -1, -1));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (color.alpha() < 255) {
        painter.setClipPath(circle);
        paintCheckerboard(painter, bounds);
        // The clip is only for the checkerboard; the fill follows the circle by itself.
        painter.setClipping(false);
    }
    painter.fillPath(circle, color);
    painter.setPen(rim);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(circle);
    painter.restore();
}

void paintThumb(QPainter& painter, const QPointF& centre, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, thumbRadius, thumbRadius);
    // The inner radius is 9 - 2.5 = 6.5, which leaves a white ring 2.5 wide.
    QPainterPath inner;
    inner.addEllipse(centre, thumbRadius - 2.5, thumbRadius - 2.5);
    painter.setClipPath(inner);
    paintCheckerboard(painter, inner.boundingRect());
    painter.setClipping(false);
    painter.fillPath(inner, color);
    painter.restore();
}

void paintCheckerboard(QPainter& painter, const QRectF& area)
{
    // Built on the first call and then reused. That call must come after the application object
    // exists, as a QPixmap needs it.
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

} // namespace ColorSwatch
