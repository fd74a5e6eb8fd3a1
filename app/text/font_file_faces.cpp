#include "font_file_faces.h"

#include "font_file_stream.h"
#include "free_type_face_info.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace {

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

FacePtr openFace(FT_Library library, const QString& filePath, int index)
{
    FT_Face face = nullptr;
    if (FontFileStream::openFace(library, filePath, index, &face) != 0)
        return nullptr;
    return FacePtr(face);
}

} // namespace

QList<FontFileFaces::Face> FontFileFaces::read(const QString& filePath)
{
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0)
        return {};
    const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(raw);
    const FacePtr first = openFace(library.get(), filePath, 0);
    if (!first)
        return {};
    QList<Face> faces;
    const FT_Long count = first->num_faces;
    for (FT_Long index = 0; index < count; ++index) {
        const FacePtr face = index == 0 ? nullptr : openFace(library.get(), filePath, int(index));
        FT_Face open = index == 0 ? first.get() : face.get();
        if (!open)
            continue;
        const FreeTypeFaceInfo info = FreeTypeFaceInfo::read(open);
        faces.append({int(index), info.family, info.style});
    }
    return faces;
}
