#include "font_face.h"

#include "font_file_stream.h"
#include "free_type_face_info.h"

#include <atomic>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

namespace {

struct PathBuilder {
    QPainterPath path;
    static QPointF point(const FT_Vector* v) { return QPointF(v->x, -v->y); }
};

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

quint64 nextFaceId()
{
    static std::atomic<quint64> next{1};
    return next++;
}

} // namespace

std::shared_ptr<FontFace> FontFace::open(FT_LibraryRec_* library, const QString& filePath, int faceIndex)
{
    FT_Face face = nullptr;
    if (!library || FontFileStream::openFace(library, filePath, faceIndex, &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || face->num_glyphs <= 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    return std::shared_ptr<FontFace>(new FontFace(face, filePath, faceIndex));
}

FontFace::FontFace(FT_FaceRec_* face, QString filePath, int faceIndex)
    : m_id(nextFaceId()), m_face(face), m_filePath(std::move(filePath)), m_faceIndex(faceIndex),
      m_unitsPerEm(face->units_per_EM)
{
    // A pixel size of one em in units makes HarfBuzz's FreeType functions answer in font units, so one
    // shaping font serves every size without touching FreeType's size state again.
    FT_Set_Pixel_Sizes(m_face, face->units_per_EM, face->units_per_EM);
    m_shapingFont = hb_ft_font_create_referenced(m_face);
    hb_ft_font_set_load_flags(m_shapingFont, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);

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
    hb_font_destroy(m_shapingFont);
    FT_Done_Face(m_face);
}

bool FontFace::hasCharacter(char32_t character) const
{
    return FT_Get_Char_Index(m_face, character) != 0;
}

const QPainterPath& FontFace::outline(unsigned glyph, bool embolden)
{
    const quint64 key = (quint64(glyph) << 1) | (embolden ? 1 : 0);
    if (auto it = m_outlines.constFind(key); it != m_outlines.constEnd())
        return *it;
    PathBuilder builder;
    if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0 &&
        m_face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline& outline = m_face->glyph->outline;
        if (embolden)
            FT_Outline_Embolden(&outline, FT_Pos(emboldenStrength()));
        static const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
        if (FT_Outline_Decompose(&outline, &funcs, &builder) == 0) {
            builder.path.closeSubpath();
            builder.path.setFillRule((outline.flags & FT_OUTLINE_EVEN_ODD_FILL) ? Qt::OddEvenFill
                                                                                : Qt::WindingFill);
        } else {
            builder.path = QPainterPath();
        }
    }
    return *m_outlines.insert(key, builder.path);
}
