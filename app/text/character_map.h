#pragma once

#include <QList>
#include <QString>

struct FT_FaceRec_;

// The characters a font face maps to glyphs, as sorted, disjoint ranges: a Latin font is a few dozen
// ranges, a CJK font a few thousand, so one is cheap to keep for every installed file.
class CharacterMap final {
public:
    struct Range {
        char32_t first;
        char32_t last;
        bool operator==(const Range&) const = default;
    };

    CharacterMap() = default;
    // Ranges in any order, overlapping or touching; they are sorted and merged.
    explicit CharacterMap(QList<Range> ranges);

    // The face's selected character map (Unicode where the file has one), as the text is drawn with it.
    static CharacterMap fromFace(FT_FaceRec_* face);
    // Opens the file far enough to read its character map; empty when it cannot be read. Any thread.
    static CharacterMap read(const QString& filePath, int faceIndex = 0);

    // Whether a font has to supply a glyph for the character: not for white space and control characters
    // (they are laid out as space), nor for those of Unicode's default-ignorable ones that shaping hides
    // (joiners, variation selectors, bidirectional marks, tags), whatever the font has.
    static bool isDrawn(char32_t character);
    // The characters of a text a font has to supply: distinct, in order of first use, each one isDrawn().
    static QList<char32_t> drawnCharacters(const QString& text);

    bool contains(char32_t character) const;
    // Those of the characters the map lacks, in their order.
    QList<char32_t> missing(const QList<char32_t>& characters) const;
    // How many characters of [first, last] the map holds.
    qsizetype countIn(char32_t first, char32_t last) const;
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_ranges.isEmpty(); }
    const QList<Range>& ranges() const { return m_ranges; }
    // The character at position index of the map in code point order, for 0 <= index < size().
    char32_t at(qsizetype index) const;

private:
    QList<Range> m_ranges;
    // Characters before each range, so at() is a binary search too.
    QList<qsizetype> m_before;
    qsizetype m_size = 0;
};
