/*
 * Loads a font's COLR table of version 1 or later and decodes its paint nodes on demand. read()
 * checks the header and keeps where the base glyph, layer and clip lists start; root(), layer()
 * and clipBox() look things up in those lists, and paint() decodes the single node at an offset.
 * Nodes are handed out as offsets from the start of the table, ready for the next paint() call,
 * with 0 for none. These lookups fill their output only on success.
 */
#include "colr_paint_table.h"

#include <QtMath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>

namespace {

constexpr FT_ULong colrTag = FT_MAKE_TAG('C', 'O', 'L', 'R');
// A colour table larger than this is no emoji font's; it is not read into memory.
constexpr FT_ULong maxTableSize = 64 << 20;
constexpr quint16 maxColorStops = 256;

// Qt applies the leftmost matrix first: the centre moves to the origin, the transform acts, and
// the centre moves back. Scaling by 2 around (100, 0) takes (150, 0) to (50, 0), then (100, 0),
// then (200, 0).
QTransform aroundCenter(const QTransform& transform, QPointF center)
{
    return QTransform::fromTranslate(-center.x(), -center.y()) * transform *
           QTransform::fromTranslate(center.x(), center.y());
}

} // namespace

std::unique_ptr<ColrPaintTable> ColrPaintTable::read(FT_FaceRec_* face)
{
    // The call without a buffer only asks for the length. A version 1 header takes 34 bytes, so
    // the offsets read below lie inside the table.
    FT_ULong size = 0;
    if (!face || !FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, colrTag, 0, nullptr, &size) != 0 ||
        size < 34 || size > maxTableSize)
        return nullptr;
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (FT_Load_Sfnt_Table(face, colrTag, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &size) != 0)
        return nullptr;
    std::unique_ptr<ColrPaintTable> table(new ColrPaintTable(std::move(bytes)));
    // Version 0 has flat layers and no paint graph.
    if (table->u16(0) < 1)
        return nullptr;
    // Only the base glyph list is required. An offset of 0 for the layers or clips means the font
    // has none, which layer() and clipBox() test for.
    table->m_baseGlyphs = table->u32(14);
    table->m_layers = table->u32(18);
    table->m_clips = table->u32(22);
    if (table->m_baseGlyphs == 0 || !table->fits(table->m_baseGlyphs, 4))
        return nullptr;
    return table;
}

quint8 ColrPaintTable::u8(quint32 at) const
{
    return fits(at, 1) ? quint8(m_bytes[at]) : 0;
}

// Big-endian, as in all these readers: 0x01 0xF4 is 500. Outside the table the result is 0, so
// where 0 is also a real value the caller checks fits() first. The casts keep bytes from 0x80 up
// from being sign-extended.
quint16 ColrPaintTable::u16(quint32 at) const
{
    return fits(at, 2) ? quint16((quint8(m_bytes[at]) << 8) | quint8(m_bytes[at + 1])) : 0;
}

quint32 ColrPaintTable::u24(quint32 at) const
{
    return fits(at, 3) ? (quint32(quint8(m_bytes[at])) << 16) | (quint32(quint8(m_bytes[at + 1])) << 8) |
                             quint8(m_bytes[at + 2])
                       : 0;
}

quint32 ColrPaintTable::u32(quint32 at) const
{
    return fits(at, 4) ? (quint32(u16(at)) << 16) | u16(at + 2) : 0;
}

bool ColrPaintTable::root(unsigned glyph, quint32* paint) const
{
    const quint32 count = u32(m_baseGlyphs);
    // The product needs 64 bits: a count of 715827883 times 6 is 4294967298, which would wrap to 2
    // in 32 bits and pass. After this check the record offsets in the search cannot wrap.
    if (!fits(m_baseGlyphs + 4, quint64(count) * 6))
        return false;
    // The records are sorted by glyph.
    quint32 low = 0;
    quint32 high = count;
    while (low < high) {
        const quint32 middle = low + (high - low) / 2;
        const quint32 record = m_baseGlyphs + 4 + middle * 6;
        const quint16 id = u16(record);
        if (id < glyph) {
            low = middle + 1;
        } else if (id > glyph) {
            high = middle;
        } else {
            // The offset counts from the start of the list, not from the record.
            const quint64 offset = quint64(m_baseGlyphs) + u32(record + 2);
            if (u32(record + 2) == 0 || !fits(offset, 1))
                return false;
            *paint = quint32(offset);
            return true;
        }
    }
    return false;
}

bool ColrPaintTable::clipBox(unsigned glyph, QRectF* box) const
{
    // A read outside the table gives 0, so this also refuses a clip list that starts past the end.
    if (m_clips == 0 || u8(m_clips) != 1)
        return false;
    const quint32 count = u32(m_clips + 1);
    if (!fits(m_clips + 5, quint64(count) * 7))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        const quint32 clip = m_clips + 5 + i * 7;
        // Both ends of the range belong to it. The first range that covers the glyph decides, even
        // when its box turns out unreadable.
        if (glyph < u16(clip) || glyph > u16(clip + 2))
            continue;
        const quint64 at = quint64(m_clips) + u24(clip + 4);
        // One format byte and four 16-bit sides make 9 bytes; format 2 adds variation data after
        // them, which is not read.
        if (!fits(at, 9) || (u8(quint32(at)) != 1 && u8(quint32(at)) != 2))
            return false;
        const quint32 p = quint32(at) + 1;
        *box = QRectF(QPointF(s16(p), s16(p + 2)), QPointF(s16(p + 4), s16(p + 6))).normalized();
        return true;
    }
    return false;
}

bool ColrPaintTable::layer(quint32 index, quint32* paint) const
{
    // An unreadable count is 0 and refuses every index. Being below the count, index cannot be the
    // largest 32-bit value, so index + 1 does not wrap.
    if (m_layers == 0 || index >= u32(m_layers) || !fits(m_layers + 4, quint64(index + 1) * 4))
        return false;
    const quint64 offset = quint64(m_layers) + u32(m_layers + 4 + index * 4);
    if (!fits(offset, 1) || offset == m_layers)
        return false;
    *paint = quint32(offset);
    return true;
}

// Appends to out->stops, so out has to arrive without stops. A failure can leave extend already
// set; paint() keeps that from its caller by passing a local node.
bool ColrPaintTable::colorLine(quint32 offset, bool variable, Paint* out) const
{
    if (offset == 0 || !fits(offset, 3))
        return false;
    const quint8 extend = u8(offset);
    out->extend = extend == 1 ? Extend::repeat : extend == 2 ? Extend::reflect : Extend::pad;
    // Stops past the limit are ignored, and the size check below covers just those that are read:
    // of 1000 plain stops, 256 * 6 = 1536 bytes.
    const quint16 count = qMin(u16(offset + 1), maxColorStops);
    // A stop is an offset, a palette index and an alpha of two bytes each; a variable one has four
    // more bytes, which are stepped over.
    const quint32 stride = variable ? 10 : 6;
    if (!fits(offset + 3, quint64(count) * stride))
        return false;
    for (quint16 i = 0; i < count; ++i) {
        const quint32 stop = offset + 3 + i * stride;
        out->stops.append(Stop{f2dot14(stop), Color{u16(stop + 2), f2dot14(stop + 4)}});
    }
    return true;
}

// Decodes one node without following its children. A child offset of 0 is passed on, and the
// paint() call made with it returns false, so just that branch is missing.
bool ColrPaintTable::paint(quint32 offset, Paint* out) const
{
    if (offset == 0 || !fits(offset, 1))
        return false;
    const quint8 format = u8(offset);
    // Variable formats are odd and read as their even neighbour at the default instance.
    const bool variable = format >= 3 && format <= 31 && format % 2 == 1;
    // Fields are counted from p, just after the format byte.
    const quint32 p = offset + 1;
    // An offset to a child from this paint, 0 when it points nowhere.
    const auto childAt = [&](quint32 at) -> quint32 {
        // The distance is unsigned and not 0, so a child lies after its parent. A cycle can
        // therefore arise only through the layer list or a reference to another colour glyph.
        const quint32 relative = u24(at);
        const quint64 child = quint64(offset) + relative;
        return relative != 0 && fits(child, 1) ? quint32(child) : 0;
    };
    Paint paint;
    using Kind = Paint::Kind;
    switch (format) {
    case 1:
        if (!fits(p, 5))
            return false;
        paint.kind = Kind::layers;
        paint.layerCount = u8(p);
        paint.firstLayer = u32(p + 1);
        break;
    case 2:
    case 3:
        if (!fits(p, 4))
            return false;
        paint.kind = Kind::solid;
        paint.color = {u16(p), f2dot14(p + 2)};
        break;
    case 4:
    case 5:
        // A gradient without a readable colour line fails as a whole.
        if (!fits(p, 15) || !colorLine(childAt(p), variable, &paint))
            return false;
        paint.kind = Kind::linear;
        paint.p0 = QPointF(s16(p + 3), s16(p + 5));
        paint.p1 = QPointF(s16(p + 7), s16(p + 9));
        paint.p2 = QPointF(s16(p + 11), s16(p + 13));
        break;
    case 6:
    case 7:
        if (!fits(p, 15) || !colorLine(childAt(p), variable, &paint))
            return false;
        paint.kind = Kind::radial;
        paint.p0 = QPointF(s16(p + 3), s16(p + 5));
        // Radii are unsigned, unlike the coordinates around them.
        paint.r0 = u16(p + 7);
        paint.p1 = QPointF(s16(p + 9), s16(p + 11));
        paint.r1 = u16(p + 13);
        break;
    case 8:
    case 9:
        if (!fits(p, 11) || !colorLine(childAt(p), variable, &paint))
            return false;
        paint.kind = Kind::sweep;
        paint.p0 = QPointF(s16(p + 3), s16(p + 5));
        // Sweep angles carry a bias of half a turn, so that a whole turn can be written.
        paint.startAngle = (f2dot14(p + 7) + 1) * 180.0;
        // A stored -1 gives 0 degrees, 0 gives 180 and 1 gives 360.
        paint.endAngle = (f2dot14(p + 9) + 1) * 180.0;
        break;
    case 10:
        if (!fits(p, 5))
            return false;
        paint.kind = Kind::glyph;
        paint.child = childAt(p);
        paint.glyph = u16(p + 3);
        break;
    case 11:
        if (!fits(p, 2))
            return false;
        paint.kind = Kind::colorGlyph;
        paint.glyph = u16(p);
        break;
    case 12:
    case 13: {
        if (!fits(p, 6))
            return false;
        // The matrix is a separate record of six 4-byte values, and its offset counts from this
        // paint, like a child's.
        const quint32 affine = childAt(p + 3);
        if (affine == 0 || !fits(affine, 24))
            return false;
        paint.kind = Kind::transform;
        paint.child = childAt(p);
        // xx, yx, xy, yy, dx, dy: x' = xx x + xy y + dx, y' = yx x + yy y + dy.
        paint.transform = QTransform(fixed(affine), fixed(affine + 4), fixed(affine + 8), fixed(affine + 12),
                                     fixed(affine + 16), fixed(affine + 20));
        break;
    }
    case 14:
    case 15:
        if (!fits(p, 7))
            return false;
        paint.kind = Kind::transform;
        paint.child = childAt(p);
        paint.transform = QTransform::fromTranslate(s16(p + 3), s16(p + 5));
        break;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23: {
        const bool uniform = format >= 20;
        const bool centered = format == 18 || format == 19 || format >= 22;
        // Three bytes of child offset, one or two 2-byte factors, then perhaps a 4-byte centre:
        // format 16 needs 7 bytes, 18 needs 11, 20 needs 5 and 22 needs 9. The centre follows the
        // factors, so it starts at p + 7 or p + 5.
        const quint32 size = 3 + (uniform ? 2 : 4) + (centered ? 4 : 0);
        if (!fits(p, size))
            return false;
        paint.kind = Kind::transform;
        paint.child = childAt(p);
        const double x = f2dot14(p + 3);
        const double y = uniform ? x : f2dot14(p + 5);
        const quint32 center = p + 3 + (uniform ? 2 : 4);
        paint.transform = aroundCenter(QTransform::fromScale(x, y),
                                       centered ? QPointF(s16(center), s16(center + 2)) : QPointF());
        break;
    }
    case 24:
    case 25:
    case 26:
    case 27: {
        const bool centered = format >= 26;
        if (!fits(p, centered ? 9 : 5))
            return false;
        paint.kind = Kind::transform;
        // Angles are stored in half turns: 0.5 is 90 degrees and takes (1, 0) to (0, 1).
        paint.child = childAt(p);
        // Counter-clockwise in y-up units.
        paint.transform = aroundCenter(QTransform().rotate(f2dot14(p + 3) * 180.0),
                                       centered ? QPointF(s16(p + 5), s16(p + 7)) : QPointF());
        break;
    }
    case 28:
    case 29:
    case 30:
    case 31: {
        const bool centered = format >= 30;
        if (!fits(p, centered ? 11 : 7))
            return false;
        paint.kind = Kind::transform;
        paint.child = childAt(p);
        // An x angle stored as 0.25 is 45 degrees with a tangent of 1, so (0, 100) moves to (-100,
        // 100): x' = x - tan * y.
        const double x = std::tan(qDegreesToRadians(f2dot14(p + 3) * 180.0));
        const double y = std::tan(qDegreesToRadians(f2dot14(p + 5) * 180.0));
        // Positive angles turn the y axis and the x axis counter-clockwise.
        paint.transform = aroundCenter(QTransform(1, y, -x, 1, 0, 0),
                                       centered ? QPointF(s16(p + 7), s16(p + 9)) : QPointF());
        break;
    }
    case 32:
        if (!fits(p, 7))
            return false;
        paint.kind = Kind::composite;
        // The child is the source that is combined onto the backdrop. The mode byte sits between
        // the two 3-byte offsets, which puts the backdrop at p + 4.
        paint.child = childAt(p);
        paint.compositeMode = u8(p + 3);
        paint.backdrop = childAt(p + 4);
        break;
    default:
        // A format not known here fails its own node, and the rest of the graph can still be
        // drawn.
        return false;
    }
    *out = std::move(paint);
    return true;
}
