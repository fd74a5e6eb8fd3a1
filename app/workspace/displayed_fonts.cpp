/*
 * Narrows the catalogue's list in one pass that keeps its order. The setters only store a
 * condition and tell whether it changed, so the caller has to run refresh before families()
 * reflects it. A family is listed when it passes all the active conditions, or when it is among
 * the kept ones, whatever the conditions say.
 */
#include "displayed_fonts.h"

#include <algorithm>

#include "coverage_filter.h"

bool DisplayedFonts::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return false;
    m_searchText = text;
    return true;
}

void DisplayedFonts::refresh(const QStringList& fonts, CoverageFilter& coverage, const QStringList& kept,
                             const Found& found)
{
    const bool searching = !FontNameFilter::searchKey(m_searchText).isEmpty();
    // A family whose map is not read yet stays out until it is known to cover the texts.
    const bool dropUncovered = coverage.dropsUncovered();
    // With nothing to narrow, the kept families need no check, as the whole list is taken.
    if (!searching && !dropUncovered && !found && m_familySets.isEmpty()) {
        m_families = fonts;
        return;
    }
    // Built when first searched: at tens of thousands of families it costs tens of milliseconds.
    if (searching && m_nameFilter.names() != fonts)
        m_nameFilter = FontNameFilter(fonts);
    const QList<int> matches = searching ? m_nameFilter.matchingIndexes(m_searchText) : QList<int>();
    const QList<int>& coverageIds = dropUncovered ? coverage.faceIds() : QList<int>();
    m_families.clear();
    qsizetype next = 0;
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        // Walks the matches alongside the list, which relies on their indexes ascending. With
        // matches 1 and 4, next stays 0 until i is 1, then waits at 1 until i is 4. It advances
        // even if another condition drops the family.
        const bool matched = !searching || (next < matches.size() && matches[next] == i);
        next += searching && matched;
        const bool covered = !dropUncovered || coverage.covers(coverageIds[i]);
        const bool wanted = (!found || found(i)) &&
                            std::all_of(m_familySets.cbegin(), m_familySets.cend(),
                                        [&](const QSet<QString>& set) { return set.contains(fonts[i]); });
        if ((matched && covered && wanted) || (!kept.isEmpty() && kept.contains(fonts[i])))
            m_families.append(fonts[i]);
    }
}

bool DisplayedFonts::setFamilySet(const QString& name, const std::optional<QSet<QString>>& families)
{
    const auto now = m_familySets.constFind(name);
    if (families ? (now != m_familySets.cend() && *now == *families) : now == m_familySets.cend())
        return false;
    // An empty set is stored like any other and then lets no family through but the kept ones.
    if (families)
        m_familySets.insert(name, *families);
    else
        m_familySets.remove(name);
    return true;
}
