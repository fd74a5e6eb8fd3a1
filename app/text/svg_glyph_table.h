#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QPointF>

#include <memory>

struct FT_FaceRec_;

// The SVG documents of a font's SVG table, drawn with Qt's SVG renderer. A document larger than a few
// megabytes, or one that asks for pictures from outside itself, is not drawn: the glyph falls back to its
// outline. Nothing is ever fetched.
class SvgGlyphTable final {
public:
    // Null when the face has no SVG table.
    static std::unique_ptr<SvgGlyphTable> read(FT_FaceRec_* face);

    // The glyph's picture at a scale from font units to device pixels, the offset added to the pen; origin is
    // its top-left corner from the pen. Null when the table has no usable document for the glyph.
    QImage draw(unsigned glyph, double scale, QPointF offset, QPoint* origin) const;

private:
    explicit SvgGlyphTable(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    QByteArray document(unsigned glyph) const;

    QByteArray m_bytes;
};
