#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QRgb>

#include <functional>

class ColrPaintTable;
class SvgGlyphTable;
struct FT_FaceRec_;

// Draws one glyph in the colours its font gives it: a bitmap strike (CBDT/CBLC, sbix) scaled smoothly from
// the nearest strike, COLR layers filled from the CPAL palette, a COLR paint graph (gradients, transforms,
// composites) or an SVG document. Broken tables leave the parts they break out, never more: palette indices
// past the palette draw nothing and a paint graph is cut off at a fixed depth and number of steps.
class ColorGlyph final {
public:
    // A glyph's outline in font units, y down, empty when it has none.
    using Outline = std::function<const QPainterPath&(unsigned glyph)>;

    // Premultiplied ARGB32 at the size in device pixels, the offset (a fraction of a pixel) added to the pen;
    // origin is its top-left corner from the pen, in device pixels. Null when the glyph has no colour form.
    // The face's own tables, read once; either may be null.
    struct Tables {
        const ColrPaintTable* paints = nullptr;
        const SvgGlyphTable* svg = nullptr;
    };

    // The palette is an index into the face's CPAL palettes, the first when it has no such palette. Changes
    // the face's size: the caller sets its own again.
    static QImage draw(FT_FaceRec_* face, Tables tables, unsigned glyph, double devicePixelSize,
                       QPointF offset, QRgb foreground, int palette, const Outline& outline, QPoint* origin);
};
