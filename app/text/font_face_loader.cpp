/*
 * Turns a font path and face index into a text style, or into a short reason to show instead.
 * Checks run from cheap to costly: the file on disk, FreeType opening the face, the kind of
 * outlines it has, then one glyph loaded as a probe. The first failure returns at once with no
 * style, so the declared names, slant and weight are read only from a face that passed them all.
 */
#include "font_face_loader.h"

#include "font_file_stream.h"
#include "free_type_face_info.h"
#include "free_type_library.h"

#include <QFileInfo>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace {

QString freeTypeError(FT_Error error)
{
    switch (error) {
    case FT_Err_Unknown_File_Format:
        return QStringLiteral("not a font file");
    case FT_Err_Invalid_File_Format:
    case FT_Err_Invalid_Table:
    case FT_Err_Table_Missing:
        return QStringLiteral("broken font file");
    case FT_Err_Cannot_Open_Resource:
        return QStringLiteral("cannot open the file");
    case FT_Err_Invalid_Argument:
        return QStringLiteral("no such face in the file");
    case FT_Err_Out_Of_Memory:
        return QStringLiteral("out of memory");
    default:
        // FT_Error_String gives null unless FreeType was built with its error texts, so the bare
        // number is the last resort.
        if (const char* text = FT_Error_String(error))
            return QString::fromLatin1(text).toLower();
        return QStringLiteral("broken font file (FreeType error %1)").arg(error);
    }
}

} // namespace

FontFaceLoader::Result FontFaceLoader::load(const QString& filePath, int faceIndex)
{
    const QFileInfo info(filePath);
    if (!info.exists())
        return {std::nullopt, QStringLiteral("file not found")};
    if (!info.isFile() || !info.isReadable())
        return {std::nullopt, QStringLiteral("cannot read the file")};
    if (info.size() == 0)
        return {std::nullopt, QStringLiteral("empty file")};
    FT_Library library = threadFreeTypeLibrary();
    if (!library)
        return {std::nullopt, QStringLiteral("font engine unavailable")};

    FT_Face rawFace = nullptr;
    // FreeType reads the tables it is asked for, never the whole file.
    if (const FT_Error error = FontFileStream::openFace(library, filePath, faceIndex, &rawFace))
        return {std::nullopt, freeTypeError(error)};
    // Owns the face from here on, so the early returns below need no cleanup of their own.
    const FreeTypeFacePtr face(rawFace);
    // A font of colour strikes alone (emoji) is drawn from its strikes at any size; other bitmap fonts are
    // not.
    const bool colorBitmaps = !FT_IS_SCALABLE(face.get()) && FT_HAS_COLOR(face.get()) &&
                              FT_HAS_FIXED_SIZES(face.get()) && face->num_glyphs > 0;
    if (!colorBitmaps && (!FT_IS_SCALABLE(face.get()) || face->num_glyphs <= 0 || face->units_per_EM == 0))
        return {std::nullopt, QStringLiteral("no scalable outlines")};
    // A truncated file often keeps intact name tables; one real glyph shows whether the outlines are there.
    FT_UInt probe = FT_Get_Char_Index(face.get(), 'A');
    // A font without Latin is probed with hiragana A instead. If that is unmapped too, the probe
    // stays 0 and the missing-glyph shape is loaded, which still exercises the outline data.
    if (probe == 0)
        probe = FT_Get_Char_Index(face.get(), 0x3042);
    if (colorBitmaps) {
        // Replaces the letter probe: an emoji font may map no letters, but often has the grinning
        // face or the keycap base.
        probe = FT_Get_Char_Index(face.get(), 0x1F600);
        if (probe == 0)
            probe = FT_Get_Char_Index(face.get(), '#');
        // Strikes cannot be loaded unscaled, so a size must be selected first. Strike 0 exists
        // because colorBitmaps requires fixed sizes.
        if (const FT_Error error = FT_Select_Size(face.get(), 0))
            return {std::nullopt, freeTypeError(error)};
        if (const FT_Error error = FT_Load_Glyph(face.get(), probe, FT_LOAD_COLOR))
            return {std::nullopt, freeTypeError(error)};
    } else if (const FT_Error error =
                   FT_Load_Glyph(face.get(), probe, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP)) {
        return {std::nullopt, freeTypeError(error)};
    }

    const FreeTypeFaceInfo declared = FreeTypeFaceInfo::read(face.get());
    TextStyle style;
    style.filePath = filePath;
    style.faceIndex = faceIndex;
    style.declaredFamily = declared.family;
    style.declaredStyle = declared.style;
    style.italic = declared.italic;
    style.weight = declared.weight;
    return {std::move(style), {}};
}
