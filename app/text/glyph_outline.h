#pragma once

#include <QPainterPath>

class FontFace;

// The geometry both ways of drawing outlined text share, so they draw the same shapes.
namespace GlyphOutline {
// The glyph's outline at a size in device pixels, with its pen position moved to offset; a sideways glyph
// is turned a quarter clockwise about its pen position.
QPainterPath place(FontFace& face, unsigned glyph, bool embolden, double devicePixelSize, QPointF offset,
                   bool sideways = false);
// The outline's stroke, as Qt's stroker makes it: straddling the contour, mitred up to a limit of 4 and
// bevelled past it, flat caps; each curve moved aside within the threshold (pixels) of where it should be.
QPainterPath stroke(const QPainterPath& outline, double width, double curveThreshold = 0.25);
} // namespace GlyphOutline
