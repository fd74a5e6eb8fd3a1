#include "font_face.h"

#include "color_glyph.h"
#include "colr_paint_table.h"
#include "font_file_stream.h"
#include "free_type_face_info.h"
#include "svg_glyph_table.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_BITMAP_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

// Under AddressSanitizer the tables come from the heap, where it watches them.
#if defined(__SANITIZE_ADDRESS__)
#define GLYPHORA_TABLES_ON_HEAP
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLYPHORA_TABLES_ON_HEAP
#endif
#endif

#if defined(Q_OS_UNIX) && !defined(GLYPHORA_TABLES_ON_HEAP)
#include <sys/mman.h>
#define GLYPHORA_TABLES_MAP_PAGES
#endif

// What HarfBuzz reads of a face: its tables, copied out of the file as it asks for them.
struct FontFace::Tables {
    FT_Face face = nullptr;
    // The bytes of the tables copied so far.
    qsizetype bytes = 0;
};

namespace {

// A table at least this large gets pages of its own, handed back whole when its face is closed. Copied
// into the heap, the tables of the hundreds of faces a pass over the list opens and closes (layout tables of
// hundreds of kilobytes, character maps) left holes of every size in the text workers' heaps that the next
// faces' tables fitted badly, and the heap grew a little with every pass.
constexpr size_t ownPagesFrom = 64 * 1024;
constexpr size_t pageBytes = 4096;

struct TableCopy {
    void* data = nullptr;
    // Mapped bytes; 0 for a copy in the heap.
    size_t mapped = 0;
};

void freeTable(void* user)
{
    auto* copy = static_cast<TableCopy*>(user);
#ifdef GLYPHORA_TABLES_MAP_PAGES
    if (copy->mapped) {
        munmap(copy->data, copy->mapped);
        delete copy;
        return;
    }
#endif
    std::free(copy->data);
    delete copy;
}

// HarfBuzz's face reads each table through FreeType's stream, as hb-ft's own does, into memory this file
// owns and counts. The whole file (tag 0) is never copied: the face is drawn from its tables alone.
hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* user)
{
    auto* tables = static_cast<FontFace::Tables*>(user);
    FT_ULong length = 0;
    if (tag == 0 || FT_Load_Sfnt_Table(tables->face, tag, 0, nullptr, &length) != 0 || length == 0)
        return nullptr;
    auto* copy = new TableCopy;
#ifdef GLYPHORA_TABLES_MAP_PAGES
    if (length >= ownPagesFrom) {
        const size_t bytes = (length + pageBytes - 1) / pageBytes * pageBytes;
        void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages != MAP_FAILED) {
            copy->data = pages;
            copy->mapped = bytes;
        }
    }
#endif
    if (!copy->data)
        copy->data = std::malloc(length);
    if (!copy->data || FT_Load_Sfnt_Table(tables->face, tag, 0, static_cast<FT_Byte*>(copy->data), &length)) {
        freeTable(copy);
        return nullptr;
    }
    tables->bytes += qsizetype(copy->mapped ? copy->mapped : length);
    return hb_blob_create(static_cast<const char*>(copy->data), unsigned(length), HB_MEMORY_MODE_WRITABLE,
                          copy, freeTable);
}

// Collects one outline from the callbacks below. FreeType's y points up and the path's down, so
// (100, 700) becomes (100, -700).
struct PathBuilder {
    QPainterPath path;
    static QPointF point(const FT_Vector* v) { return QPointF(v->x, -v->y); }
};

// FreeType contours close implicitly, so each new one first closes the one before; at the first,
// the path is empty and nothing happens. The last contour is closed in outline(). A return value
// other than 0 would stop the decomposition.
int moveTo(const FT_Vector* to, void* user)
{
    auto* builder = static_cast<PathBuilder*>(user);
    builder->path.closeSubpath();
    builder->path.moveTo(PathBuilder::point(to));
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    static_cast<PathBuilder*>(user)->path.lineTo(PathBuilder::point(to));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    static_cast<PathBuilder*>(user)->path.quadTo(PathBuilder::point(control), PathBuilder::point(to));
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    static_cast<PathBuilder*>(user)->path.cubicTo(PathBuilder::point(control1), PathBuilder::point(control2),
                                                  PathBuilder::point(to));
    return 0;
}

// Atomic, so faces opened at once on several threads still get different IDs; counting starts at
// 1.
quint64 nextFaceId()
{
    static std::atomic<quint64> next{1};
    return next++;
}

// The English name, else the first the table has; empty without one.
QString nameOf(hb_face_t* face, hb_ot_name_id_t id)
{
    if (id == HB_OT_NAME_ID_INVALID)
        return {};
    // The first call measures the name without its terminator, hence the + 1. For "Width" that
    // makes 6, and the second call sets size to the 5 characters written.
    unsigned size = hb_ot_name_get_utf16(face, id, HB_LANGUAGE_INVALID, nullptr, nullptr) + 1;
    std::vector<uint16_t> buffer(size);
    hb_ot_name_get_utf16(face, id, HB_LANGUAGE_INVALID, &size, buffer.data());
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), qsizetype(size));
}

hb_tag_t tagOf(const QString& tag)
{
    return hb_tag_from_string(tag.toLatin1().constData(), -1);
}

} // namespace

std::shared_ptr<FontFace> FontFace::open(FT_LibraryRec_* library, const QString& filePath, int faceIndex,
                                         const QList<double>& coordinates)
{
    FT_Face face = nullptr;
    if (!library || FontFileStream::openFace(library, filePath, faceIndex, &face) != 0)
        return nullptr;
    // Colour bitmap fonts (CBDT, sbix without outlines) have strikes and no scalable outlines; any other
    // bitmap font has nothing a card could draw at its size.
    const bool colorBitmaps = FT_HAS_COLOR(face) && FT_HAS_FIXED_SIZES(face);
    if ((!FT_IS_SCALABLE(face) && !colorBitmaps) || (FT_IS_SCALABLE(face) && face->units_per_EM == 0) ||
        face->num_glyphs <= 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    return std::shared_ptr<FontFace>(new FontFace(face, filePath, faceIndex, coordinates));
}

FontFace::FontFace(FT_FaceRec_* face, QString filePath, int faceIndex, const QList<double>& coordinates)
    : m_id(nextFaceId()), m_face(face), m_tables(std::make_unique<Tables>()), m_filePath(std::move(filePath)),
      m_faceIndex(faceIndex), m_unitsPerEm(face->units_per_EM),
      m_hasColor(FT_HAS_COLOR(face) || FT_HAS_SVG(face)), m_bitmapOnly(!FT_IS_SCALABLE(face))
{
    if (m_bitmapOnly) {
        // FreeType has no scalable size for a font made of strikes: HarfBuzz reads its advances from the
        // tables, at the units-per-em of its head table.
        hb_face_t* tables = createTables();
        m_unitsPerEm = qMax(1u, hb_face_get_upem(tables));
        m_shapingFont = hb_font_create(tables);
        hb_face_destroy(tables);
        hb_font_set_scale(m_shapingFont, int(m_unitsPerEm) * 64, int(m_unitsPerEm) * 64);
        hb_font_extents_t extents{};
        hb_font_get_h_extents(m_shapingFont, &extents);
        m_weight = FreeTypeFaceInfo::read(face).weight;
        m_ascent = extents.ascender / 64.0;
        m_descent = -extents.descender / 64.0;
        if (m_ascent + m_descent <= 0) {
            m_ascent = m_unitsPerEm * 0.95;
            m_descent = m_unitsPerEm * 0.25;
        }
        return;
    }
    // A pixel size of one em in units makes HarfBuzz's FreeType functions answer in font units, so one
    // shaping font serves every size without touching FreeType's size state again.
    FT_Set_Pixel_Sizes(m_face, face->units_per_EM, face->units_per_EM);
    m_shapingFont = hb_ft_font_create_referenced(m_face);
    hb_ft_font_set_load_flags(m_shapingFont, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    // FreeType still answers for the glyphs (advances, outlines); the tables come from this file's reader.
    hb_face_t* tables = createTables();
    hb_font_set_face(m_shapingFont, tables);
    hb_face_destroy(tables);
    readAxes();
    if (!m_axes.isEmpty())
        applyCoordinates(coordinates.size() == m_axes.size() ? coordinates : m_coordinates);

    m_weight = FreeTypeFaceInfo::read(face).weight;
    m_ascent = face->ascender;
    m_descent = -face->descender;
    if (m_ascent + m_descent <= 0) {
        m_ascent = face->bbox.yMax;
        m_descent = -face->bbox.yMin;
    }
}

FontFace::~FontFace()
{
    hb_font_destroy(m_verticalShapingFont);
    hb_font_destroy(m_shapingFont);
    FT_Done_Face(m_face);
}

hb_face_t* FontFace::createTables()
{
    m_tables->face = m_face;
    hb_face_t* tables = hb_face_create_for_tables(referenceTable, m_tables.get(), nullptr);
    hb_face_set_index(tables, unsigned(m_faceIndex));
    hb_face_set_upem(tables, m_face->units_per_EM);
    hb_face_set_glyph_count(tables, unsigned(m_face->num_glyphs));
    return tables;
}

qsizetype FontFace::tableBytes() const
{
    return m_tables->bytes;
}

void FontFace::readAxes()
{
    hb_face_t* face = hb_font_get_face(m_shapingFont);
    unsigned count = hb_ot_var_get_axis_count(face);
    std::vector<hb_ot_var_axis_info_t> infos(count);
    hb_ot_var_get_axis_infos(face, 0, &count, infos.data());
    for (unsigned i = 0; i < count; ++i) {
        // hb_tag_to_string writes four characters and no terminator; the zeroed fifth ends the
        // string.
        char tag[5] = {};
        hb_tag_to_string(infos[i].tag, tag);
        m_axes.append({QString::fromLatin1(tag), infos[i].min_value, infos[i].default_value,
                       infos[i].max_value, nameOf(face, infos[i].name_id),
                       bool(infos[i].flags & HB_OT_VAR_AXIS_FLAG_HIDDEN)});
        m_coordinates.append(infos[i].default_value);
    }
}

// FreeType draws the outlines and HarfBuzz reads the advances and substitutions: both are given the same
// design coordinates, so the shapes and their spacing belong to one instance.
void FontFace::applyCoordinates(const QList<double>& coordinates)
{
    std::vector<FT_Fixed> fixed;
    std::vector<hb_variation_t> variations;
    for (qsizetype i = 0; i < m_axes.size(); ++i) {
        const Axis& axis = m_axes.at(i);
        // coordinates may be m_coordinates itself, so each element is read before it is
        // overwritten. NaN and infinity give the default; 950 on an axis of 100 to 900 gives 900.
        const double value = std::isfinite(coordinates.at(i))
                                 ? std::clamp(coordinates.at(i), axis.minimum, axis.maximum)
                                 : axis.defaultValue;
        m_coordinates[i] = value;
        fixed.push_back(FT_Fixed(std::lround(value * 65536.0)));
        variations.push_back({tagOf(axis.tag), float(value)});
    }
    FT_Set_Var_Design_Coordinates(m_face, FT_UInt(fixed.size()), fixed.data());
    hb_font_set_variations(m_shapingFont, variations.data(), unsigned(variations.size()));
}

// HarfBuzz's own metrics: FreeType's vertical origin loads the whole glyph for every character, which made
// a keystroke in vertical text cost twice one in horizontal text.
hb_font_t* FontFace::verticalShapingFont()
{
    if (!m_verticalShapingFont) {
        // A new font on the same face does not take over the other font's scale and variations, so
        // both are copied.
        m_verticalShapingFont = hb_font_create(hb_font_get_face(m_shapingFont));
        int xScale = 0;
        int yScale = 0;
        hb_font_get_scale(m_shapingFont, &xScale, &yScale);
        hb_font_set_scale(m_verticalShapingFont, xScale, yScale);
        std::vector<hb_variation_t> variations;
        for (qsizetype i = 0; i < m_axes.size(); ++i)
            variations.push_back({tagOf(m_axes.at(i).tag), float(m_coordinates.at(i))});
        hb_font_set_variations(m_verticalShapingFont, variations.data(), unsigned(variations.size()));
    }
    return m_verticalShapingFont;
}

QList<FontFace::NamedInstance> FontFace::namedInstances() const
{
    QList<NamedInstance> instances;
    hb_face_t* face = hb_font_get_face(m_shapingFont);
    const unsigned count = hb_ot_var_get_named_instance_count(face);
    for (unsigned i = 0; i < count; ++i) {
        std::vector<float> values(m_axes.size());
        unsigned length = unsigned(values.size());
        // length goes in as the room available and comes back as the number filled.
        hb_ot_var_named_instance_get_design_coords(face, i, &length, values.data());
        NamedInstance instance{nameOf(face, hb_ot_var_named_instance_get_subfamily_name_id(face, i)), {}};
        for (unsigned a = 0; a < length && a < values.size(); ++a)
            instance.coordinates.append(values[a]);
        instances.append(instance);
    }
    return instances;
}

bool FontFace::hasWeightAxis() const
{
    return std::any_of(m_axes.begin(), m_axes.end(),
                       [](const Axis& axis) { return axis.tag == QLatin1String("wght"); });
}

QList<double> FontFace::coordinatesFor(int weight, double pixelSize) const
{
    QList<double> coordinates;
    for (const Axis& axis : m_axes) {
        // The default stands unless the axis is wght or opsz. On an opsz axis of 8 to 144, 17.6
        // pixels give 18 and 200 give 144; 0, NaN and infinity leave the default.
        double value = axis.defaultValue;
        if (axis.tag == QLatin1String("wght"))
            value = weight;
        // Whole pixels: finer optical sizes look the same and would each open an instance.
        else if (axis.tag == QLatin1String("opsz") && pixelSize > 0 && std::isfinite(pixelSize))
            value = std::round(qMin(pixelSize, 1e6));
        coordinates.append(std::clamp(value, axis.minimum, axis.maximum));
    }
    return coordinates;
}

bool FontFace::hasCharacter(char32_t character) const
{
    return FT_Get_Char_Index(m_face, character) != 0;
}

unsigned FontFace::glyphIndex(char32_t character) const
{
    return FT_Get_Char_Index(m_face, character);
}

int FontFace::paletteCount() const
{
    FT_Palette_Data data{};
    return FT_Palette_Data_Get(m_face, &data) == 0 ? data.num_palettes : 0;
}

QImage FontFace::colorImage(unsigned glyph, double devicePixelSize, QPointF offset, QRgb foreground,
                            int palette, QPoint* origin)
{
    if (!m_hasColor)
        return {};
    if (!m_colorTablesRead) {
        m_paints = ColrPaintTable::read(m_face);
        m_svgGlyphs = SvgGlyphTable::read(m_face);
        m_colorTablesRead = true;
    }
    QImage image = ColorGlyph::draw(
        m_face, {m_paints.get(), m_svgGlyphs.get()}, glyph, devicePixelSize, offset, foreground, palette,
        [this](unsigned layer) -> const QPainterPath& { return outline(layer, false); }, origin);
    // A strike was chosen for the size; shaping needs the em again.
    if (!m_bitmapOnly)
        FT_Set_Pixel_Sizes(m_face, m_face->units_per_EM, m_face->units_per_EM);
    return image;
}

QImage FontFace::glyphImage(unsigned glyph, double devicePixelSize, QPoint* origin)
{
    // The size test is written as a negation so that NaN is refused too.
    if (!(devicePixelSize > 0) || devicePixelSize > 4096 ||
        FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
        m_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return {};
    // Unscaled outlines are in font units; the matrix takes them to 26.6 device pixels.
    FT_Outline& outline = m_face->glyph->outline;
    // At 32 pixels and 1000 units per em, one unit is 2.048 sixty-fourths of a pixel, so scale is
    // 134218 in 16.16.
    const FT_Fixed scale = FT_Fixed(std::lround(devicePixelSize * 64.0 / m_unitsPerEm * 65536.0));
    FT_Matrix matrix{scale, 0, 0, scale};
    FT_Outline_Transform(&outline, &matrix);
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    // Grows the box to whole pixels of 64 units: a left edge of -10 goes down to -64, a top of
    // 1434 up to 1472, which is 23 pixels.
    const FT_Pos left = box.xMin & ~63;
    const FT_Pos bottom = box.yMin & ~63;
    const FT_Pos right = (box.xMax + 63) & ~63;
    const FT_Pos top = (box.yMax + 63) & ~63;
    const int width = int((right - left) >> 6);
    const int height = int((top - bottom) >> 6);
    // A broken outline's points can lie anywhere; no glyph of a sane font reaches past a few ems.
    const double reach = 8 * devicePixelSize + 64;
    // An empty box, as for a space, ends here as well. At 32 pixels the limit is 320.
    if (width <= 0 || height <= 0 || width > reach || height > reach)
        return {};
    // The bitmap starts at (0, 0), so the box is moved there; a shift by whole pixels leaves the
    // antialiasing unchanged.
    FT_Outline_Translate(&outline, -left, -bottom);
    QImage image(width, height, QImage::Format_Alpha8);
    if (image.isNull())
        return {};
    // A new QImage holds arbitrary bytes, and the rasteriser writes only where the glyph has ink.
    image.fill(0);
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.rows = unsigned(height);
    bitmap.width = unsigned(width);
    // A positive pitch puts the top row first, as QImage does; bytesPerLine() includes row
    // padding, so 21 pixels take 24 bytes.
    bitmap.pitch = int(image.bytesPerLine());
    bitmap.buffer = image.bits();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    // FreeType draws straight into the image's memory. origin is set on success only: a top of
    // 1472 gives y = -23, above the baseline.
    if (FT_Outline_Get_Bitmap(m_face->glyph->library, &outline, &bitmap) != 0)
        return {};
    *origin = QPoint(int(left >> 6), -int(top >> 6));
    return image;
}

const QPainterPath& FontFace::outline(unsigned glyph, bool embolden)
{
    // Regular and emboldened outlines are cached apart: glyph 5 has the keys 10 and 11.
    const quint64 key = (quint64(glyph) << 1) | (embolden ? 1 : 0);
    if (auto it = m_outlines.constFind(key); it != m_outlines.constEnd())
        return *it;
    PathBuilder builder;
    // A glyph that fails to load leaves the path empty, and that is cached too, so it is not tried
    // again.
    if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0 &&
        m_face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline& outline = m_face->glyph->outline;
        if (embolden)
            FT_Outline_Embolden(&outline, FT_Pos(emboldenStrength()));
        static const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
        if (FT_Outline_Decompose(&outline, &funcs, &builder) == 0) {
            builder.path.closeSubpath();
            // QPainterPath defaults to odd-even filling, which would cut holes where contours of a
            // winding outline overlap.
            builder.path.setFillRule((outline.flags & FT_OUTLINE_EVEN_ODD_FILL) ? Qt::OddEvenFill
                                                                                : Qt::WindingFill);
        } else {
            builder.path = QPainterPath();
        }
    }
    // The reference points into the hash: a later call that inserts another glyph may move the
    // entry, so use or copy the path before then.
    return *m_outlines.insert(key, builder.path);
}
