#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <memory>

struct FT_FaceRec_;

// The paint graphs of a font's COLR version 1 table, read from its bytes: Debian's FreeType leaves its own
// paint interface out of its build. Every offset is checked against the table, so a broken table gives no
// paint rather than reading past it; variable paints are read at their default values.
class ColrPaintTable final {
public:
    struct Color {
        quint16 paletteIndex = 0;
        double alpha = 1;
    };
    struct Stop {
        double offset = 0;
        Color color;
    };
    enum class Extend { pad, repeat, reflect };

    struct Paint {
        enum class Kind { layers, solid, linear, radial, sweep, glyph, colorGlyph, transform, composite };
        Kind kind = Kind::solid;
        Color color;
        Extend extend = Extend::pad;
        QList<Stop> stops;
        // Linear: p0, p1, p2; radial: the circles around p0 and p1 of radii r0 and r1; sweep: the centre p0.
        QPointF p0;
        QPointF p1;
        QPointF p2;
        double r0 = 0;
        double r1 = 0;
        // Sweep angles in degrees, counter-clockwise.
        double startAngle = 0;
        double endAngle = 0;
        unsigned glyph = 0;
        // The child's coordinates to this paint's, for translations, scales, rotations and skews too.
        QTransform transform;
        // Offsets of the child (and the backdrop of a composite) in the table; 0 for none.
        quint32 child = 0;
        quint32 backdrop = 0;
        quint32 firstLayer = 0;
        quint32 layerCount = 0;
        // The format's composite mode number.
        int compositeMode = 0;
    };

    // Null when the face has no COLR table of version 1 or later.
    static std::unique_ptr<ColrPaintTable> read(FT_FaceRec_* face);

    // The offset of the glyph's root paint; false when the table has no graph for it.
    bool root(unsigned glyph, quint32* paint) const;
    // The glyph's clip box in font units, y up; false when the table gives none.
    bool clipBox(unsigned glyph, QRectF* box) const;
    bool paint(quint32 offset, Paint* out) const;
    // The offset of a layer of the layer list.
    bool layer(quint32 index, quint32* paint) const;

private:
    explicit ColrPaintTable(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    bool fits(quint64 offset, quint64 size) const { return offset + size <= quint64(m_bytes.size()); }
    quint8 u8(quint32 at) const;
    quint16 u16(quint32 at) const;
    qint16 s16(quint32 at) const { return qint16(u16(at)); }
    quint32 u24(quint32 at) const;
    quint32 u32(quint32 at) const;
    double f2dot14(quint32 at) const { return s16(at) / 16384.0; }
    double fixed(quint32 at) const { return qint32(u32(at)) / 65536.0; }
    bool colorLine(quint32 offset, bool variable, Paint* out) const;

    QByteArray m_bytes;
    quint32 m_baseGlyphs = 0;
    quint32 m_layers = 0;
    quint32 m_clips = 0;
};
