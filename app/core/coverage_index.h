#pragma once

#include <QHash>
#include <QList>

#include <cstdint>
#include <memory>
#include <vector>

class CharacterMap;

// Which faces lack which characters, one bit per face for every character asked about. A character is
// checked against every read map once, when it is first needed, and the answer is kept; whether a face can
// write the texts is then a few bit tests, however many faces there are. Faces are small numbers given by
// the caller, dense from 0.
class CoverageIndex final {
public:
    // Answers kept for characters no longer needed are dropped beyond this many characters.
    static constexpr qsizetype maxKeptCharacters = 4096;

    CoverageIndex();
    ~CoverageIndex();

    // The face's map was read: the kept answers learn about it.
    void addMap(int face, std::shared_ptr<const CharacterMap> map);
    // Forgets every map and every answer.
    void clear();
    // The characters the texts need now; the ones never asked about are checked against every read map.
    void setNeeded(const QList<char32_t>& characters);
    const QList<char32_t>& needed() const { return m_needed; }

    bool isRead(int face) const { return test(m_read, face); }
    // Read, and lacking none of the needed characters.
    bool covers(int face) const { return isRead(face) && !test(m_lackingNeeded, face); }
    // The needed characters the face lacks, in their order; none while its map is unread.
    QList<char32_t> missing(int face) const;
    std::shared_ptr<const CharacterMap> map(int face) const;
    qsizetype keptCharacters() const { return m_lacking.size(); }

private:
    using Bits = std::vector<std::uint64_t>;
    static bool test(const Bits& bits, int face)
    {
        const auto word = std::size_t(face) / 64;
        return face >= 0 && word < bits.size() && (bits[word] >> (face % 64) & 1);
    }
    static void set(Bits& bits, int face);
    // The faces whose read map lacks the character, as far as it was asked about.
    const Bits& lackingOf(char32_t character) const;
    void unionNeeded();

    std::vector<std::shared_ptr<const CharacterMap>> m_maps;
    Bits m_read;
    QHash<char32_t, Bits> m_lacking;
    QList<char32_t> m_needed;
    // The faces lacking any needed character.
    Bits m_lackingNeeded;
};
