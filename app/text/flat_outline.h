#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

// A path's contours cut into straight lines. Glyph masks are rasterised from them, and an outline's stroke is
// made from them: moving lines aside is several times cheaper than moving curves aside, as Qt's stroker does.
class FlatOutline final {
public:
    enum class Use {
        // Cut as QPainter's fill cuts curves (until the control points lie within about a quarter pixel of
        // the chord), so a mask covers the pixels QPainter would.
        fill,
        // Cut until the control points lie within a fortieth of a pixel of the chord: a stroke's edges lie as
        // far from where they should be as the lines lie from the curve, and a translucent outline is painted
        // four times over.
        stroke,
    };

    FlatOutline() = default;
    explicit FlatOutline(const QPainterPath& path, Use use = Use::fill);

    // The stroke of the contours, as GlyphOutline::stroke draws it: straddling each contour, corners mitred
    // up to a limit of 4 and bevelled past it, in the directions of the path's own elements. Nothing when a
    // contour is open: this does not cap one.
    std::optional<FlatOutline> stroke(double width) const;

    // Every contour's points, the first repeated at its end when the path closes it.
    const std::vector<QPointF>& points() const { return m_points; }
    // One past each contour's last point.
    const std::vector<size_t>& contourEnds() const { return m_contourEnds; }
    Qt::FillRule fillRule() const { return m_fillRule; }
    QRectF bounds() const;
    QPainterPath toPath() const;

private:
    // How the contour passes through a point: along the lines to and from it (null directions, within a
    // curve), or in the directions of the path's elements meeting there, smooth unless they make a corner.
    struct Turn {
        QPointF arriving;
        QPointF leaving;
        bool smooth = true;
    };

    void add(QPointF point, bool smooth);
    void addCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, Use use);
    void endContour();
    static void strokeSide(const std::vector<QPointF>& vertices, const std::vector<Turn>& turns, double half,
                           std::vector<QPointF>& out);

    std::vector<QPointF> m_points;
    std::vector<Turn> m_turns;
    std::vector<size_t> m_contourEnds;
    Qt::FillRule m_fillRule = Qt::WindingFill;
};
