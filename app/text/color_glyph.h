#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QRgb>

#include <functional>

class ColrPaintTable;
struct FT_FaceRec_;

// Draws one glyph in the colours its font gives it: a bitmap strike (CBDT/CBLC, sbix) scaled smoothly from
// the nearest strike, COLR layers filled from the CPAL palette, or a COLR paint graph (gradients, transforms,
// composites). Broken tables leave the parts they break out, never more: palette indices past the palette
// draw nothing and a paint graph is cut off at a fixed depth and number of steps.
class ColorGlyph final {
public:
    // A glyph's outline in font units, y down, empty when it has none.
    using Outline = std::function<const QPainterPath&(unsigned glyph)>;

    // Premultiplied ARGB32 at the size in device pixels, the offset (a fraction of a pixel) added to the pen;
    // origin is its top-left corner from the pen, in device pixels. Null when the glyph has no colour form.
    // Paint graphs come from the face's paint table when it has one. Changes the face's size: the caller sets
    // its own again.
    static QImage draw(FT_FaceRec_* face, const ColrPaintTable* paints, unsigned glyph,
                       double devicePixelSize, QPointF offset, QRgb foreground, const Outline& outline,
                       QPoint* origin);
};
