#include "face_likeness.h"

#include "text/font_file_stream.h"
#include "text/free_type_library.h"

#include <QFileInfo>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// The cap height glyphs are drawn at before they are reduced to cells: enough pixels for strokes and feet.
constexpr int capPixels = 48;

constexpr std::array<char32_t, FaceLikeness::glyphCount> latinGlyphs{U'a', U'e', U'g', U'n', U'o', U'R', U'S',
                                                                     U'Q', U'3', U'&', U'i', U'l', U'm'};
// Common in every Japanese text, in both kana and kanji; the rest of the cells stay empty.
constexpr std::array<char32_t, 4> japaneseGlyphs{U'あ', U'永', U'の', U'国'};

struct Bitmap {
    std::vector<unsigned char> pixels;
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    double advance = 0;
    unsigned char at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

bool draw(FT_Face face, char32_t character, Bitmap& bitmap)
{
    const FT_UInt glyph = FT_Get_Char_Index(face, character);
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& drawn = face->glyph->bitmap;
    if (drawn.pixel_mode != FT_PIXEL_MODE_GRAY)
        return false;
    bitmap.width = int(drawn.width);
    bitmap.rows = int(drawn.rows);
    bitmap.left = face->glyph->bitmap_left;
    bitmap.top = face->glyph->bitmap_top;
    bitmap.advance = face->glyph->advance.x / 64.0;
    bitmap.pixels.resize(std::size_t(bitmap.width) * bitmap.rows);
    for (int y = 0; y < bitmap.rows; ++y)
        std::copy_n(drawn.buffer + qsizetype(y) * drawn.pitch, bitmap.width,
                    bitmap.pixels.begin() + y * bitmap.width);
    return true;
}

// The height of a glyph's outline in font units, 0 without one.
double outlineHeight(FT_Face face, char32_t character)
{
    const FT_UInt glyph = FT_Get_Char_Index(face, character);
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return 0;
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    return double(box.yMax - std::max<FT_Pos>(0, box.yMin));
}

// A glyph's ink in a square of cells over the band from the descender to the cap height, centred on its
// advance: where the ink lies, at a size that forgives details.
void reduce(const Bitmap& bitmap, double cap, unsigned char* cells)
{
    constexpr int n = FaceLikeness::cell;
    const double span = cap * 1.5; // descender (0.3 of the cap) below, a little above the cap
    const double bottom = -0.3 * cap;
    const double left = bitmap.advance / 2 - span / 2;
    std::array<double, n * n> sum{};
    for (int y = 0; y < bitmap.rows; ++y) {
        const double up = bitmap.top - y - 0.5; // above the baseline
        const int row = int(std::floor((span + bottom - up) / span * n));
        if (row < 0 || row >= n)
            continue;
        for (int x = 0; x < bitmap.width; ++x) {
            const int column = int(std::floor((bitmap.left + x + 0.5 - left) / span * n));
            if (column >= 0 && column < n)
                sum[std::size_t(row * n + column)] += bitmap.at(x, y);
        }
    }
    const double cellArea = (span / n) * (span / n);
    for (int i = 0; i < n * n; ++i)
        cells[i] = static_cast<unsigned char>(std::clamp(sum[std::size_t(i)] / cellArea, 0.0, 255.0));
}

double inkShare(const Bitmap& bitmap)
{
    if (bitmap.pixels.empty())
        return 0;
    const double ink = std::accumulate(bitmap.pixels.begin(), bitmap.pixels.end(), 0.0);
    return ink / (255.0 * double(bitmap.pixels.size()));
}

int firstRun(const Bitmap& bitmap, int fixed, bool alongRow)
{
    const int length = alongRow ? bitmap.width : bitmap.rows;
    int run = 0;
    bool inside = false;
    for (int i = 0; i < length; ++i) {
        const bool ink = (alongRow ? bitmap.at(i, fixed) : bitmap.at(fixed, i)) >= 128;
        if (ink) {
            inside = true;
            ++run;
        } else if (inside) {
            break;
        }
    }
    return run;
}

// The first and last inked column of a row; {-1, -2} without ink, so its width is 0.
std::pair<int, int> inkSpan(const Bitmap& bitmap, int row)
{
    std::pair<int, int> span{-1, -2};
    for (int x = 0; x < bitmap.width; ++x) {
        if (bitmap.at(x, row) >= 128) {
            if (span.first < 0)
                span.first = x;
            span.second = x;
        }
    }
    return span;
}

// The horizontal middle of the ink on a row, or NaN without ink.
double inkMiddle(const Bitmap& bitmap, int row)
{
    const auto [first, last] = inkSpan(bitmap, row);
    return first < 0 ? std::numeric_limits<double>::quiet_NaN() : (first + last) / 2.0;
}

int inkWidth(const Bitmap& bitmap, int row)
{
    const auto [first, last] = inkSpan(bitmap, row);
    return last - first + 1;
}

} // namespace

FaceLikeness FaceLikeness::describe(FT_FaceRec_* face)
{
    FaceLikeness likeness;
    const bool latin = std::all_of(latinGlyphs.begin(), latinGlyphs.end(),
                                   [&](char32_t c) { return FT_Get_Char_Index(face, c) != 0; });
    const bool japanese = !latin && std::all_of(japaneseGlyphs.begin(), japaneseGlyphs.end(),
                                                [&](char32_t c) { return FT_Get_Char_Index(face, c) != 0; });
    if (!latin && !japanese)
        return likeness;
    // Kanji stand about as high as the em; Latin faces are scaled by the cap height of "H".
    const double capUnits = latin ? outlineHeight(face, U'H') : 0.88 * face->units_per_EM;
    if (capUnits <= 0 || face->units_per_EM == 0)
        return likeness;
    const double emPixels = capPixels * face->units_per_EM / capUnits;
    if (!std::isfinite(emPixels) || emPixels < 4 || emPixels > 4096 ||
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::lround(emPixels))) != 0)
        return likeness;
    const double cap = capPixels;

    likeness.images.fill(0, glyphCount * cell * cell);
    auto* cells = reinterpret_cast<unsigned char*>(likeness.images.data());
    std::vector<double> advances;
    double ink = 0;
    Bitmap bitmap;
    const auto glyphs = latin ? std::vector<char32_t>(latinGlyphs.begin(), latinGlyphs.end())
                              : std::vector<char32_t>(japaneseGlyphs.begin(), japaneseGlyphs.end());
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (!draw(face, glyphs[i], bitmap))
            return FaceLikeness();
        reduce(bitmap, cap, cells + i * cell * cell);
        advances.push_back(bitmap.advance);
        ink += inkShare(bitmap);
    }
    likeness.weight = float(ink / glyphs.size());
    const double mean = std::accumulate(advances.begin(), advances.end(), 0.0) / advances.size();
    double spread = 0;
    for (double advance : advances)
        spread += (advance - mean) * (advance - mean);
    likeness.advanceSpread = mean > 0 ? float(std::sqrt(spread / advances.size()) / mean) : 0;
    likeness.set = latin ? Set::latin : Set::japanese;
    if (!latin)
        return likeness;

    // Width: "n" and "o"; x-height: the height of "x" (or "o").
    double width = 0;
    for (const char32_t c : {U'n', U'o'}) {
        if (draw(face, c, bitmap))
            width += bitmap.advance / 2;
    }
    likeness.width = float(width / cap);
    const double x = outlineHeight(face, U'x');
    likeness.xHeight = float((x > 0 ? x : outlineHeight(face, U'o')) / capUnits);
    if (draw(face, U'o', bitmap) && bitmap.rows > 4 && bitmap.width > 4) {
        const int vertical = firstRun(bitmap, bitmap.rows / 2, true);
        const int horizontal = firstRun(bitmap, bitmap.width / 2, false);
        if (vertical > 0 && horizontal > 0)
            likeness.contrast =
                float(double(std::min(vertical, horizontal)) / std::max(vertical, horizontal));
    }
    if (draw(face, U'l', bitmap) && bitmap.rows > 8) {
        // Rows a fifth and four fifths of the way up the stem.
        const int low = bitmap.rows - 1 - bitmap.rows / 5;
        const int high = bitmap.rows / 5;
        const double shift = inkMiddle(bitmap, high) - inkMiddle(bitmap, low);
        if (std::isfinite(shift))
            likeness.slant = float(shift / (low - high));
    }
    // Feet of "n": its ink at the baseline is wider than its two stems a little above.
    if (draw(face, U'n', bitmap) && bitmap.rows > 8) {
        const int baseline = std::clamp(bitmap.top - 2, 0, bitmap.rows - 1);
        const int above = std::clamp(bitmap.top - 1 - bitmap.rows / 4, 0, bitmap.rows - 1);
        const int foot = inkWidth(bitmap, baseline);
        const int stems = inkWidth(bitmap, above);
        likeness.serifs = stems > 0 ? float(std::clamp((foot - stems) / (0.2 * stems), 0.0, 1.0)) : 0;
    }
    return likeness;
}

FaceLikeness FaceLikeness::describe(const QString& filePath, int faceIndex)
{
    const QFileInfo info(filePath);
    if (!info.isFile() || !info.isReadable())
        return {};
    FT_Library library = threadFreeTypeLibrary();
    FT_Face face = nullptr;
    if (!library || FontFileStream::openFace(library, filePath, faceIndex, &face) != 0)
        return {};
    const FreeTypeFacePtr owned(face);
    return describe(face);
}

double FaceLikeness::distance(const FaceLikeness& a, const FaceLikeness& b)
{
    if (!a.isValid() || a.set != b.set || a.images.size() != b.images.size())
        return std::numeric_limits<double>::infinity();
    // Shapes are compared with each glyph's ink scaled to the same total, so a bold face's glyphs are near
    // its regular ones; how heavy a face is counts once, through its weight.
    constexpr int cells = cell * cell;
    double images = 0;
    for (qsizetype g = 0; g + cells <= a.images.size(); g += cells) {
        double sumA = 0;
        double sumB = 0;
        for (int i = 0; i < cells; ++i) {
            sumA += quint8(a.images[g + i]);
            sumB += quint8(b.images[g + i]);
        }
        if (sumA <= 0 || sumB <= 0)
            continue;
        for (int i = 0; i < cells; ++i) {
            const double d = quint8(a.images[g + i]) / sumA - quint8(b.images[g + i]) / sumB;
            images += d * d;
        }
    }
    images = std::sqrt(images) * cells / 8.0;
    // Each trait over the difference that tells two faces apart at a glance. Weight counts little: a
    // family's Bold should stay near its Regular. The spread of advances counts double: it alone tells
    // monospaced faces.
    return images + 0.15 * std::abs(a.weight - b.weight) / 0.1 + std::abs(a.width - b.width) / 0.2 +
           std::abs(a.xHeight - b.xHeight) / 0.1 + std::abs(a.contrast - b.contrast) / 0.3 +
           std::abs(a.slant - b.slant) / 0.1 + std::abs(a.serifs - b.serifs) +
           2.0 * std::abs(a.advanceSpread - b.advanceSpread) / 0.1;
}
