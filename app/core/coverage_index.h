#pragma once

#include <QHash>
#include <QList>

#include <cstdint>
#include <memory>
#include <vector>

class CharacterMap;

// Which faces lack which characters. Faces whose maps are alike (the weights and styles of one family,
// mostly) share one map, and for every character asked about each distinct map has one bit: a character is
// checked against the distinct maps once, when it is first needed, and the answer is kept. Whether a face
// can write the texts is then a few bit tests, however many faces there are. Faces are small numbers given
// by the caller, dense from 0.
class CoverageIndex final {
public:
    // Answers kept for characters no longer needed are dropped beyond this many characters.
    static constexpr qsizetype maxKeptCharacters = 4096;

    CoverageIndex();
    ~CoverageIndex();

    // The face's map was read: it joins the distinct map like it, or becomes one that the kept answers
    // learn about.
    void addMap(int face, std::shared_ptr<const CharacterMap> map);
    // Forgets every map and every answer.
    void clear();
    // The characters the texts need now; the ones never asked about are checked against every distinct map.
    void setNeeded(const QList<char32_t>& characters);
    const QList<char32_t>& needed() const { return m_needed; }

    bool isRead(int face) const { return distinctOf(face) >= 0; }
    // Read, and lacking none of the needed characters.
    bool covers(int face) const
    {
        const int map = distinctOf(face);
        return map >= 0 && !test(m_lackingNeeded, map);
    }
    // The needed characters the face lacks, in their order; none while its map is unread.
    QList<char32_t> missing(int face) const;
    // The face's map, shared with the faces like it; null while unread.
    std::shared_ptr<const CharacterMap> map(int face) const;
    qsizetype distinctMaps() const { return qsizetype(m_maps.size()); }

private:
    using Bits = std::vector<std::uint64_t>;
    static bool test(const Bits& bits, int index)
    {
        const auto word = std::size_t(index) / 64;
        return word < bits.size() && (bits[word] >> (index % 64) & 1);
    }
    static void set(Bits& bits, int index);
    int distinctOf(int face) const
    {
        return face >= 0 && std::size_t(face) < m_faceMaps.size() ? m_faceMaps[std::size_t(face)] : -1;
    }
    // The distinct maps lacking the character, as far as it was asked about.
    const Bits& lackingOf(char32_t character) const;
    void unionNeeded();

    // The distinct maps, and for each face the index of its own among them (-1: unread).
    std::vector<std::shared_ptr<const CharacterMap>> m_maps;
    std::vector<int> m_faceMaps;
    QMultiHash<size_t, int> m_mapsByHash;
    QHash<char32_t, Bits> m_lacking;
    QList<char32_t> m_needed;
    // The distinct maps lacking any needed character.
    Bits m_lackingNeeded;
};
