#pragma once

#include <QString>

struct FT_FaceRec_;
struct FT_LibraryRec_;

// Opens a face by reading its file rather than mapping it into memory. A mapped file that is shortened
// while open (a font editor saving over it, `cp` onto it) ends the process at the next glyph; read through
// a stream, the same change only makes the reads fail and the glyphs come out empty.
namespace FontFileStream {
// FreeType's error code; 0 with *face set on success. FT_Done_Face closes the file.
int openFace(FT_LibraryRec_* library, const QString& filePath, int faceIndex, FT_FaceRec_** face);
} // namespace FontFileStream
