/*
 * Lists a font file's faces by opening face 0 for the count, then each further face in turn to
 * read its declared names.
 */
#include "font_file_faces.h"

#include "font_file_stream.h"
#include "free_type_face_info.h"
#include "free_type_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace {

FreeTypeFacePtr openFace(FT_Library library, const QString& filePath, int index)
{
    FT_Face face = nullptr;
    if (FontFileStream::openFace(library, filePath, index, &face) != 0)
        return nullptr;
    return FreeTypeFacePtr(face);
}

} // namespace

QList<FontFileFaces::Face> FontFileFaces::read(const QString& filePath)
{
    FT_Library library = threadFreeTypeLibrary();
    if (!library)
        return {};
    const FreeTypeFacePtr first = openFace(library, filePath, 0);
    if (!first)
        return {};
    QList<Face> faces;
    const FT_Long count = first->num_faces;
    for (FT_Long index = 0; index < count; ++index) {
        // Face 0 is already open as first, so it is borrowed rather than opened twice.
        const FreeTypeFacePtr face = index == 0 ? nullptr : openFace(library, filePath, int(index));
        FT_Face open = index == 0 ? first.get() : face.get();
        // A face that fails to open is skipped but the rest keep their indexes: three faces with a
        // broken second give 0 and 2.
        if (!open)
            continue;
        const FreeTypeFaceInfo info = FreeTypeFaceInfo::read(open);
        faces.append({int(index), info.family, info.style});
    }
    return faces;
}
