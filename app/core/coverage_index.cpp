#include "coverage_index.h"

#include "text/character_map.h"

#include <QSet>

#include <algorithm>

CoverageIndex::CoverageIndex() = default;

CoverageIndex::~CoverageIndex() = default;

void CoverageIndex::set(Bits& bits, int face)
{
    const auto word = std::size_t(face) / 64;
    if (word >= bits.size())
        bits.resize(word + 1);
    bits[word] |= std::uint64_t(1) << (face % 64);
}

void CoverageIndex::addMap(int face, std::shared_ptr<const CharacterMap> map)
{
    if (face < 0 || !map)
        return;
    if (std::size_t(face) >= m_maps.size())
        m_maps.resize(std::size_t(face) + 1);
    if (m_maps[std::size_t(face)]) {
        // Read again: what the old map said no longer holds.
        const std::uint64_t keep = ~(std::uint64_t(1) << (face % 64));
        for (Bits& bits : m_lacking) {
            if (std::size_t(face) / 64 < bits.size())
                bits[std::size_t(face) / 64] &= keep;
        }
    }
    set(m_read, face);
    for (auto it = m_lacking.begin(); it != m_lacking.end(); ++it) {
        if (!map->contains(it.key()))
            set(it.value(), face);
    }
    m_maps[std::size_t(face)] = std::move(map);
    if (m_lackingNeeded.size() < m_read.size())
        m_lackingNeeded.resize(m_read.size());
    if (!missing(face).isEmpty())
        set(m_lackingNeeded, face);
    else if (std::size_t(face) / 64 < m_lackingNeeded.size())
        m_lackingNeeded[std::size_t(face) / 64] &= ~(std::uint64_t(1) << (face % 64));
}

void CoverageIndex::clear()
{
    m_maps.clear();
    m_read.clear();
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
    if (m_lacking.size() + fresh.size() > maxKeptCharacters) {
        const QSet<char32_t> needed(characters.begin(), characters.end());
        m_lacking.removeIf([&](const auto& entry) { return !needed.contains(entry.key()); });
    }
    if (!fresh.isEmpty()) {
        // Face by face, so each map's ranges are walked while they are in the cache.
        std::vector<Bits> lacking(std::size_t(fresh.size()));
        for (std::size_t face = 0; face < m_maps.size(); ++face) {
            const CharacterMap* map = m_maps[face].get();
            if (!map)
                continue;
            for (qsizetype k = 0; k < fresh.size(); ++k) {
                if (!map->contains(fresh[k]))
                    set(lacking[std::size_t(k)], int(face));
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
    if (!isRead(face))
        return lacking;
    for (const char32_t c : m_needed) {
        if (test(lackingOf(c), face))
            lacking.append(c);
    }
    return lacking;
}

std::shared_ptr<const CharacterMap> CoverageIndex::map(int face) const
{
    return face >= 0 && std::size_t(face) < m_maps.size() ? m_maps[std::size_t(face)] : nullptr;
}

const CoverageIndex::Bits& CoverageIndex::lackingOf(char32_t character) const
{
    static const Bits none;
    const auto it = m_lacking.constFind(character);
    return it == m_lacking.cend() ? none : *it;
}

void CoverageIndex::unionNeeded()
{
    m_lackingNeeded.assign(m_read.size(), 0);
    for (const char32_t c : std::as_const(m_needed)) {
        const Bits& bits = lackingOf(c);
        for (std::size_t word = 0; word < std::min(bits.size(), m_lackingNeeded.size()); ++word)
            m_lackingNeeded[word] |= bits[word];
    }
}
