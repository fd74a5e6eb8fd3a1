/*
 * Draws glyphs that a font stores as SVG documents into images. The whole SVG table is copied out
 * of the face once; drawing then looks up the document covering a glyph, unpacks it when it is
 * gzip-compressed, and rejects references to outside pictures before Qt parses anything. Font data
 * is bounds-checked on reading, and every failure ends in a null table, empty document or null
 * image.
 */
#include "svg_glyph_table.h"

#include <QPainter>
#include <QSvgRenderer>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <zlib.h>

#include <cmath>

namespace {

constexpr FT_ULong svgTag = FT_MAKE_TAG('S', 'V', 'G', ' ');
constexpr FT_ULong maxTableSize = 64 << 20;
// Emoji documents are some kilobytes; a larger one costs more to parse than any card may wait.
constexpr qsizetype maxDocumentSize = 4 << 20;
// No glyph is drawn larger than this many device pixels across.
constexpr double maxDeviceSize = 4096;

// Big-endian read. Past the end it gives 0, so a list offset beyond the table yields a count of 0
// and no records.
quint16 u16(const QByteArray& bytes, qsizetype at)
{
    return at + 2 <= bytes.size() ? quint16((quint8(bytes[at]) << 8) | quint8(bytes[at + 1])) : 0;
}

quint32 u32(const QByteArray& bytes, qsizetype at)
{
    return at + 4 <= bytes.size() ? (quint32(u16(bytes, at)) << 16) | u16(bytes, at + 2) : 0;
}

// Qt's renderer reads pictures named by a path from the disk: a glyph may carry its pictures only inline.
bool refersOutside(const QByteArray& document)
{
    // The search also finds xlink:href. Values starting with # (the same document) or data:
    // (inline) pass; any other makes the whole document refused.
    for (qsizetype at = document.indexOf("href"); at >= 0; at = document.indexOf("href", at + 4)) {
        qsizetype value = at + 4;
        while (value < document.size() && (document[value] == ' ' || document[value] == '='))
            ++value;
        if (value < document.size() && (document[value] == '"' || document[value] == '\''))
            ++value;
        if (value < document.size() && document[value] != '#' && !document.mid(value, 5).startsWith("data:"))
            return true;
    }
    return false;
}

// A gzip-compressed document unpacked, null when it is broken or unpacks to more than the largest document.
QByteArray gunzipped(const QByteArray& packed)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    // The spare byte tells a document of exactly the largest size from a longer one, which fills
    // it and is refused.
    QByteArray out(maxDocumentSize + 1, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const qsizetype length = qsizetype(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || length > maxDocumentSize)
        return {};
    out.truncate(length);
    return out;
}

} // namespace

std::unique_ptr<SvgGlyphTable> SvgGlyphTable::read(FT_FaceRec_* face)
{
    FT_ULong size = 0;
    // With a null buffer FreeType only reports the table's length. Ten bytes is the shortest table
    // accepted.
    if (!face || !FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, svgTag, 0, nullptr, &size) != 0 || size < 10 ||
        size > maxTableSize)
        return nullptr;
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (FT_Load_Sfnt_Table(face, svgTag, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &size) != 0)
        return nullptr;
    return std::unique_ptr<SvgGlyphTable>(new SvgGlyphTable(std::move(bytes)));
}

QByteArray SvgGlyphTable::document(unsigned glyph) const
{
    const quint32 list = u32(m_bytes, 2);
    const quint16 count = u16(m_bytes, list);
    for (quint16 i = 0; i < count; ++i) {
        // Records are 12 bytes after a 2-byte count: with the list at 10, record 2 starts at 10 +
        // 2 + 24 = 36.
        const qsizetype record = qsizetype(list) + 2 + 12 * qsizetype(i);
        if (record + 12 > m_bytes.size())
            return {};
        if (glyph < u16(m_bytes, record) || glyph > u16(m_bytes, record + 2))
            continue;
        // Offsets count from the list, not the table; 64 bits keep the sum from wrapping before
        // the bounds check.
        const quint64 start = quint64(list) + u32(m_bytes, record + 4);
        const quint32 length = u32(m_bytes, record + 8);
        if (length == 0 || length > maxDocumentSize || start + length > quint64(m_bytes.size()))
            return {};
        return m_bytes.mid(qsizetype(start), qsizetype(length));
    }
    return {};
}

// Writes origin only on success, so callers must check the image for null first.
QImage SvgGlyphTable::draw(unsigned glyph, double scale, QPointF offset, QPoint* origin) const
{
    QByteArray source = document(glyph);
    if (source.startsWith("\x1f\x8b"))
        source = gunzipped(source);
    if (source.isEmpty() || !(scale > 0) || refersOutside(source))
        return {};
    QSvgRenderer renderer;
    if (!renderer.load(source) || !renderer.isValid())
        return {};
    const QString id = QStringLiteral("glyph%1").arg(glyph);
    // A document of several glyphs names each; a document of one may draw it without a name.
    const bool named = renderer.elementExists(id);
    const QRectF units = named ? renderer.boundsOnElement(id) : QRectF(QPointF(0, 0), renderer.defaultSize());
    const QRectF device(offset + units.topLeft() * scale, units.size() * scale);
    if (!device.isValid() || device.width() > maxDeviceSize || device.height() > maxDeviceSize ||
        !std::isfinite(device.left()) || !std::isfinite(device.top()))
        return {};
    // QRect includes its bottom-right point: a span of 1.2 to 4.5 covers pixels 1 to 5, five wide.
    const QRect box(QPoint(int(std::floor(device.left())), int(std::floor(device.top()))),
                    QPoint(int(std::ceil(device.right())), int(std::ceil(device.bottom()))));
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Keeps the subpixel position: a left edge at 1.2 lands at 0.2 in the image.
        const QRectF target = device.translated(-box.topLeft());
        if (named)
            renderer.render(&painter, id, target);
        else
            renderer.render(&painter, target);
    }
    *origin = box.topLeft();
    return image;
}
