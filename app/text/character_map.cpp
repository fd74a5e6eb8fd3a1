/*
 * Turns a font face's character map into sorted, disjoint code point ranges and answers
 * membership, counting and indexing queries on them with binary searches. Codes come from FreeType
 * through read() and fromFace(); the constructor sorts and merges the ranges, then fills the
 * running totals that at() relies on. The static text helpers decide which characters of a string
 * need a glyph, and a list like theirs is what missing() takes. No method here changes a map once
 * it is built.
 */
#include "character_map.h"

#include "font_file_stream.h"
#include "free_type_library.h"

#include <QChar>
#include <QFileInfo>
#include <QSet>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

namespace {

// Unicode's Default_Ignorable_Code_Point (DerivedCoreProperties.txt, Unicode 15): joiners, variation
// selectors, bidirectional controls, tags. Shaping hides them whatever the font has. Left out as HarfBuzz
// leaves them out: the Hangul fillers (U+115F, U+1160, U+3164, U+FFA0), which fonts draw as spacing
// glyphs, and the shorthand format controls (U+1BCA0-1BCA3), which Duployan fonts draw.
constexpr CharacterMap::Range defaultIgnorables[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F},   {0x061C, 0x061C},   {0x17B4, 0x17B5}, {0x180B, 0x180F},
    {0x200B, 0x200F}, {0x202A, 0x202E},   {0x2060, 0x206F},   {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF},
    {0xFFF0, 0xFFF8}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

bool isDefaultIgnorable(char32_t c)
{
    // The search finds the first range that starts after c, so only the one before it can hold c.
    // For U+200D it stops at the range from U+202A, and the one before, U+200B to U+200F, contains
    // it. The table must stay sorted and disjoint for this.
    const auto after =
        std::upper_bound(std::begin(defaultIgnorables), std::end(defaultIgnorables), c,
                         [](char32_t code, const CharacterMap::Range& range) { return code < range.first; });
    return after != std::begin(defaultIgnorables) && c <= (after - 1)->last;
}

} // namespace

CharacterMap::CharacterMap(QList<Range> ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
    for (const Range& range : std::as_const(ranges)) {
        // An inverted range holds nothing, and its unsigned length would wrap to a huge count in
        // m_size.
        if (range.last < range.first)
            continue;
        // The + 1 also joins ranges that merely touch: 41-43 and 44-50 become 41-50. The max keeps
        // a long range from being cut short by a later one inside it.
        if (!m_ranges.isEmpty() && range.first <= m_ranges.last().last + 1)
            m_ranges.last().last = std::max(m_ranges.last().last, range.last);
        else
            m_ranges.append(range);
    }
    m_before.reserve(m_ranges.size());
    for (const Range& range : std::as_const(m_ranges)) {
        // Ranges of 3 and 2 characters give totals of 0 and 3, and a size of 5.
        m_before.append(m_size);
        m_size += qsizetype(range.last - range.first) + 1;
    }
}

CharacterMap CharacterMap::fromFace(FT_FaceRec_* face)
{
    QList<Range> ranges;
    if (!face || !face->charmap)
        return {};
    FT_UInt glyph = 0;
    // FreeType walks the codes in ascending order and signals the end with glyph 0, not with a
    // special code, so an empty map ends the loop at once.
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
         code = FT_Get_Next_Char(face, code, &glyph)) {
        const auto character = char32_t(code);
        if (!ranges.isEmpty() && ranges.last().last + 1 == character)
            ranges.last().last = character;
        else
            ranges.append({character, character});
    }
    return CharacterMap(std::move(ranges));
}

CharacterMap CharacterMap::read(const QString& filePath, int faceIndex)
{
    // Opening a named pipe or a device for reading would wait for a writer for ever.
    const QFileInfo file(filePath);
    if (!file.isFile() || !file.isReadable())
        return {};
    FT_Library library = threadFreeTypeLibrary();
    FT_Face face = nullptr;
    if (!library || FontFileStream::openFace(library, filePath, faceIndex, &face) != 0)
        return {};
    CharacterMap map = fromFace(face);
    // The map holds plain numbers and nothing that points into the face, so the face can be
    // released first.
    FT_Done_Face(face);
    return map;
}

QList<char32_t> CharacterMap::drawnCharacters(const QString& text)
{
    QList<char32_t> characters;
    QSet<char32_t> seen;
    for (const char32_t c : text.toUcs4()) {
        if (!isDrawn(c))
            continue;
        if (!seen.contains(c)) {
            seen.insert(c);
            characters.append(c);
        }
    }
    return characters;
}

bool CharacterMap::isDrawn(char32_t character)
{
    // Most texts are mostly ASCII, and long ones are counted character by character.
    if (character < 0x80)
        return character > 0x20 && character != 0x7F;
    const QChar::Category category = QChar::category(character);
    return !(QChar::isSpace(character) || category == QChar::Other_Control ||
             category == QChar::Other_Surrogate || isDefaultIgnorable(character));
}

bool CharacterMap::contains(char32_t character) const
{
    const auto after = std::upper_bound(m_ranges.begin(), m_ranges.end(), character,
                                        [](char32_t c, const Range& range) { return c < range.first; });
    return after != m_ranges.begin() && character <= (after - 1)->last;
}

QList<char32_t> CharacterMap::missing(const QList<char32_t>& characters) const
{
    QList<char32_t> lacking;
    for (const char32_t c : characters) {
        if (!contains(c))
            lacking.append(c);
    }
    return lacking;
}

qsizetype CharacterMap::countIn(char32_t first, char32_t last) const
{
    qsizetype count = 0;
    auto range = std::upper_bound(m_ranges.begin(), m_ranges.end(), first,
                                  [](char32_t c, const Range& r) { return c < r.first; });
    // The range before the one found starts at or before first and may still reach into the
    // interval.
    if (range != m_ranges.begin())
        --range;
    for (; range != m_ranges.end() && range->first <= last; ++range) {
        const char32_t from = std::max(first, range->first);
        const char32_t to = std::min(last, range->last);
        // The range stepped back to can end before first, which puts from above to.
        if (from <= to)
            count += qsizetype(to - from) + 1;
    }
    return count;
}

char32_t CharacterMap::at(qsizetype index) const
{
    if (index < 0 || index >= m_size)
        return 0;
    // The last range with at most index characters before it holds the answer. With ranges 41-43
    // and 61-62 the totals are 0 and 3, so index 4 falls in range 1 and gives 61 + (4 - 3) = 62,
    // in hexadecimal. The first total is 0, so range cannot be negative.
    const auto after = std::upper_bound(m_before.begin(), m_before.end(), index);
    const qsizetype range = (after - m_before.begin()) - 1;
    return m_ranges[range].first + char32_t(index - m_before[range]);
}
