#include "glyph_outline.h"

#include "font_face.h"

#include <QPainterPathStroker>
#include <QTransform>

QPainterPath GlyphOutline::place(FontFace& face, unsigned glyph, bool embolden, double devicePixelSize,
                                 QPointF offset, bool sideways)
{
    const QPainterPath& outline = face.outline(glyph, embolden);
    if (outline.isEmpty())
        return {};
    const double scale = devicePixelSize / face.unitsPerEm();
    if (sideways)
        return QTransform(0, scale, -scale, 0, offset.x(), offset.y()).map(outline);
    return QTransform(scale, 0, 0, scale, offset.x(), offset.y()).map(outline);
}

QPainterPath GlyphOutline::stroke(const QPainterPath& outline, double width, double curveThreshold)
{
    QPainterPathStroker stroker;
    // The stroke width is held in single precision, as the sample text's settings store it.
    stroker.setWidth(double(float(width)));
    // Plain MiterJoin draws clipped spikes at sharp corners; SvgMiterJoin falls back to a bevel instead.
    stroker.setJoinStyle(Qt::SvgMiterJoin);
    stroker.setMiterLimit(4);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setCurveThreshold(curveThreshold);
    return stroker.createStroke(outline);
}
