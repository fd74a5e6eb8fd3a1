/*
 * Keeps one copy of each distinct character map and, per character asked about, a bit set of the
 * maps that lack it. addMap() fills in the bits of a new map for the characters already known,
 * while setNeeded() fills in those of new characters for the maps already held. Both keep the
 * union for the needed characters current, which is what covers() tests.
 */
#include "coverage_index.h"

#include "text/character_map.h"

#include <QSet>

#include <algorithm>

namespace {
size_t hashOf(const CharacterMap& map)
{
    const QList<CharacterMap::Range>& ranges = map.ranges();
    return qHashBits(ranges.constData(), size_t(ranges.size()) * sizeof(CharacterMap::Range));
}
} // namespace

CoverageIndex::CoverageIndex() = default;

CoverageIndex::~CoverageIndex() = default;

void CoverageIndex::set(Bits& bits, int index)
{
    // Index 70 lands in word 1, bit 6. Sets grow only when a bit is set, so test() reads a word
    // past the end as zeros.
    const auto word = std::size_t(index) / 64;
    if (word >= bits.size())
        bits.resize(word + 1);
    bits[word] |= std::uint64_t(1) << (index % 64);
}

void CoverageIndex::addMap(int face, std::shared_ptr<const CharacterMap> map)
{
    if (face < 0 || !map)
        return;
    // Faces skipped over by the resize get -1, which reads as unread.
    if (std::size_t(face) >= m_faceMaps.size())
        m_faceMaps.resize(std::size_t(face) + 1, -1);
    const size_t hash = hashOf(*map);
    // Different maps may share a hash, so the ranges themselves decide whether two are alike.
    for (auto it = m_mapsByHash.constFind(hash); it != m_mapsByHash.cend() && it.key() == hash; ++it) {
        if (m_maps[std::size_t(*it)]->ranges() == map->ranges()) {
            m_faceMaps[std::size_t(face)] = *it;
            return;
        }
    }
    const int index = int(m_maps.size());
    m_maps.push_back(std::move(map));
    m_mapsByHash.insert(hash, index);
    m_faceMaps[std::size_t(face)] = index;
    // The pointer was moved from above, so the map is reached through the list.
    const CharacterMap& added = *m_maps.back();
    bool lacksNeeded = false;
    for (auto it = m_lacking.begin(); it != m_lacking.end(); ++it) {
        if (!added.contains(it.key())) {
            set(it.value(), index);
            lacksNeeded = lacksNeeded || m_needed.contains(it.key());
        }
    }
    if (lacksNeeded)
        set(m_lackingNeeded, index);
}

void CoverageIndex::clear()
{
    m_maps.clear();
    m_faceMaps.clear();
    m_mapsByHash.clear();
    m_lacking.clear();
    m_lackingNeeded.clear();
}

void CoverageIndex::setNeeded(const QList<char32_t>& characters)
{
    m_needed = characters;
    QList<char32_t> fresh;
    for (const char32_t c : characters) {
        if (!m_lacking.contains(c) && !fresh.contains(c))
            fresh.append(c);
    }
    // Needed characters stay even when they alone exceed the limit.
    if (m_lacking.size() + fresh.size() > maxKeptCharacters) {
        const QSet<char32_t> needed(characters.begin(), characters.end());
        m_lacking.removeIf([&](const auto& entry) { return !needed.contains(entry.key()); });
    }
    if (!fresh.isEmpty()) {
        // Map by map, so each one's ranges are walked while they are in the cache.
        std::vector<Bits> lacking(std::size_t(fresh.size()));
        for (std::size_t index = 0; index < m_maps.size(); ++index) {
            for (qsizetype k = 0; k < fresh.size(); ++k) {
                if (!m_maps[index]->contains(fresh[k]))
                    set(lacking[std::size_t(k)], int(index));
            }
        }
        for (qsizetype k = 0; k < fresh.size(); ++k)
            m_lacking.insert(fresh[k], std::move(lacking[std::size_t(k)]));
    }
    unionNeeded();
}

QList<char32_t> CoverageIndex::missing(int face) const
{
    QList<char32_t> lacking;
    const int map = distinctOf(face);
    if (map < 0)
        return lacking;
    for (const char32_t c : m_needed) {
        if (test(lackingOf(c), map))
            lacking.append(c);
    }
    return lacking;
}

std::shared_ptr<const CharacterMap> CoverageIndex::map(int face) const
{
    const int index = distinctOf(face);
    return index >= 0 ? m_maps[std::size_t(index)] : nullptr;
}

const CoverageIndex::Bits& CoverageIndex::lackingOf(char32_t character) const
{
    // An unknown character yields this shared empty set, whose lifetime makes returning a
    // reference valid.
    static const Bits none;
    const auto it = m_lacking.constFind(character);
    return it == m_lacking.cend() ? none : *it;
}

void CoverageIndex::unionNeeded()
{
    // Rebuilt from zero, since bits of characters no longer needed must go. The size rounds up: 65
    // maps take two words.
    m_lackingNeeded.assign((m_maps.size() + 63) / 64, 0);
    for (const char32_t c : std::as_const(m_needed)) {
        const Bits& bits = lackingOf(c);
        // A character's set may be shorter than the union, as it ends at its last set bit's word.
        for (std::size_t word = 0; word < std::min(bits.size(), m_lackingNeeded.size()); ++word)
            m_lackingNeeded[word] |= bits[word];
    }
}
