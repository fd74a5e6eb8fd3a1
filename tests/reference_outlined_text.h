#pragma once

#include "text/font_face_registry.h"
#include "text/glyph_outline.h"
#include "text/outlined_text.h"
#include "text/shaped_text.h"

#include <QPainter>

#include <cmath>

// The slow, obvious way to draw an outlined text: every glyph's outline placed into one path, its stroke
// painted four times and the fill over it with QPainter. The product's cached glyph masks must look the
// same; pens sit on whole device pixels vertically and quarter pixels horizontally, as there.
inline OutlinedText::Layer referenceLayer(const OutlinedText::Params& params)
{
    FontFaceRegistry faces;
    OutlinedText::Layer layer;
    const ShapedText shaped =
        ShapedText::shape(faces, params.style,
                          {params.text, params.pixelSize, params.weight, params.maxSize, params.alignment});
    if (!shaped.isValid())
        return layer;
    layer.blockSize = shaped.size();
    const qreal ratio = params.devicePixelRatio;
    QPainterPath fill;
    fill.setFillRule(Qt::WindingFill);
    for (const ShapedText::Glyph& glyph : shaped.glyphs()) {
        const double x = glyph.origin.x() * ratio;
        const QPointF pen(std::floor(x) + std::round((x - std::floor(x)) * 4) / 4,
                          std::round(glyph.origin.y() * ratio));
        fill.addPath(
            GlyphOutline::place(*glyph.face, glyph.id, glyph.embolden, params.pixelSize * ratio, pen));
    }
    QPainterPath stroke;
    // Qt moves each curve aside as a few curves, by default within a quarter pixel of where it should be:
    // closer, its stroke is as near the exact one as makes no difference, the one to match.
    if (OutlinedText::drawsOutline(params.outlineWidth) && std::isfinite(params.outlineWidth))
        stroke = GlyphOutline::stroke(fill, params.outlineWidth * ratio, 0.005);
    const QRect area =
        fill.boundingRect().united(stroke.boundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (fill.isEmpty() || area.isEmpty())
        return layer;
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-area.topLeft());
        for (int i = 0; i < 4 && !stroke.isEmpty(); ++i)
            painter.fillPath(stroke, QColor::fromRgba(params.outlineColor));
        painter.fillPath(fill, QColor::fromRgba(params.fillColor));
    }
    image.setDevicePixelRatio(ratio);
    layer.image = std::move(image);
    layer.offset = QPointF(area.topLeft()) / ratio;
    return layer;
}
