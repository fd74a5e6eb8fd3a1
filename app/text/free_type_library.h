#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

struct FreeTypeFaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FreeTypeFacePtr = std::unique_ptr<FT_FaceRec_, FreeTypeFaceDeleter>;

// This thread's FreeType library, made on first use and freed when the thread ends. FreeType objects must
// not be shared between threads, so every thread that opens font files keeps its own. Null when FreeType
// cannot start.
FT_Library threadFreeTypeLibrary();
