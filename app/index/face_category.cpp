#include "face_category.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr int measureSize = 128;

// The first and last inked column of a bitmap row, if any.
std::optional<std::pair<int, int>> inkExtent(const FT_Bitmap& bitmap, int row)
{
    if (row < 0 || row >= int(bitmap.rows))
        return std::nullopt;
    const unsigned char* line = bitmap.buffer + qsizetype(row) * bitmap.pitch;
    int first = -1;
    int last = -1;
    for (int x = 0; x < int(bitmap.width); ++x) {
        if (line[x] >= 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    if (first < 0)
        return std::nullopt;
    return std::pair(first, last);
}

// The length of the first run of ink from the start of a row (or a column).
int firstRun(const FT_Bitmap& bitmap, int row, int column, bool alongRow)
{
    const int length = alongRow ? int(bitmap.width) : int(bitmap.rows);
    int run = 0;
    bool inside = false;
    for (int i = 0; i < length; ++i) {
        const int x = alongRow ? i : column;
        const int y = alongRow ? row : i;
        const bool ink = bitmap.buffer[qsizetype(y) * bitmap.pitch + x] >= 128;
        if (ink) {
            inside = true;
            ++run;
        } else if (inside) {
            break;
        }
    }
    return run;
}

bool render(FT_Face face, char32_t character)
{
    const FT_UInt glyph = FT_Get_Char_Index(face, character);
    return glyph != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
           face->glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
           FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0 &&
           face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && face->glyph->bitmap.rows > 4;
}

// A serif shows as a foot at the baseline reaching past both sides of the stem above it. "l" first: many
// sans faces give "I" bars to tell it from "l", and a tail of "l" reaches one side only.
bool hasFeet(FT_Face face)
{
    if (!render(face, U'l') && !render(face, U'I'))
        return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int height = int(bitmap.rows);
    const int baselineRow = face->glyph->bitmap_top - 1;
    // Rows counted up from the baseline.
    const auto rowAt = [&](double share) { return baselineRow - int(share * height); };
    const auto foot = inkExtent(bitmap, std::min(rowAt(0.03), height - 1));
    const auto stem = inkExtent(bitmap, rowAt(0.25));
    if (!foot || !stem)
        return false;
    const int stemWidth = stem->second - stem->first + 1;
    const int reach = std::max(2, stemWidth / 4);
    return foot->first <= stem->first - reach && foot->second >= stem->second + reach;
}

// The horizontal stroke (at the top of the bowl) over the vertical one (at its left, half way up).
double contrast(FT_Face face)
{
    if (!render(face, U'o') && !render(face, U'O'))
        return 0;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int vertical = firstRun(bitmap, int(bitmap.rows) / 2, 0, true);
    const int horizontal = firstRun(bitmap, 0, int(bitmap.width) / 2, false);
    if (vertical == 0 || horizontal == 0)
        return 0;
    return double(std::min(vertical, horizontal)) / std::max(vertical, horizontal);
}

std::optional<TypefaceCategory> fromFamilyClass(int familyClass)
{
    switch (familyClass >> 8) {
    case 1: // oldstyle serifs
    case 2: // transitional serifs
    case 3: // modern serifs
    case 4: // Clarendon serifs
    case 7: // freeform serifs
        return TypefaceCategory::serif;
    case 5:
        return TypefaceCategory::slabSerif;
    case 8:
        return TypefaceCategory::sansSerif;
    case 9: // ornamentals
        return TypefaceCategory::display;
    case 10:
        return TypefaceCategory::script;
    case 12:
        return TypefaceCategory::symbol;
    default:
        return std::nullopt;
    }
}

std::optional<TypefaceCategory> fromPanose(const unsigned char* panose)
{
    switch (panose[0]) {
    case 2: // Latin text
        if (panose[3] == 9)
            return TypefaceCategory::monospace;
        if (panose[1] >= 2 && panose[1] <= 10)
            return TypefaceCategory::serif;
        if (panose[1] >= 11 && panose[1] <= 15)
            return TypefaceCategory::sansSerif;
        return std::nullopt;
    case 3: // Latin hand written
        return TypefaceCategory::script;
    case 4: // Latin decorative
        return TypefaceCategory::display;
    case 5: // Latin symbol
        return TypefaceCategory::symbol;
    default:
        return std::nullopt;
    }
}

} // namespace

FaceCategory::Measured FaceCategory::measure(FT_FaceRec_* face)
{
    Measured measured;
    if (FT_Set_Pixel_Sizes(face, 0, measureSize) != 0)
        return measured;
    measured.hasFeet = hasFeet(face);
    measured.contrast = contrast(face);
    return measured;
}

TypefaceCategory FaceCategory::read(FT_FaceRec_* face, const Declared& declared)
{
    // Symbol faces write no text of any script; a face of another script that has few Latin letters does.
    const bool writesText = declared.latinLetters >= 26 || declared.otherScriptLetters >= 20;
    if (declared.symbolEncoded || !writesText)
        return TypefaceCategory::symbol;
    if (declared.monospace)
        return TypefaceCategory::monospace;
    if (const auto category = fromFamilyClass(declared.familyClass))
        return *category;
    if (const auto category = fromPanose(declared.panose))
        return *category;
    if (declared.latinLetters < 26)
        return TypefaceCategory::sansSerif;
    const Measured measured = measure(face);
    if (!measured.hasFeet)
        return TypefaceCategory::sansSerif;
    // Slabs are feet as thick as the stems, on letters of even strokes.
    return measured.contrast >= 0.8 ? TypefaceCategory::slabSerif : TypefaceCategory::serif;
}
