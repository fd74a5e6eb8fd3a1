/*
 * Keeps the selection free of duplicates, in the order of selecting, and merges it into the sorted
 * list. Compare mode lifts the category, keeps the selection listed and moves it to the front.
 */
#include "list_arrangement.h"

#include <QSet>

#include <algorithm>
#include <utility>

bool ListArrangement::setSelected(const QString& family, bool selected)
{
    if (selected == m_selected.contains(family))
        return false;
    if (selected)
        m_selected.append(family);
    else
        m_selected.removeOne(family);
    return true;
}

void ListArrangement::clearSelection()
{
    m_selected.clear();
    m_isCompareMode = false;
}

std::optional<FontCategory> ListArrangement::listedCategory() const
{
    return m_isCompareMode ? std::nullopt : std::optional<FontCategory>(m_category);
}

QStringList ListArrangement::kept() const
{
    return m_isCompareMode ? m_selected : QStringList();
}

QStringList ListArrangement::arranged(QStringList families, const FavoritesFirst& favoritesFirst,
                                      const std::function<bool(const QString&)>& isOpened) const
{
    if (m_sortType == FontSortType::favorites) {
        families = favoritesFirst(families);
        // Runs after the favourites step; being stable, it keeps favourites first within both the
        // opened and the installed group.
        std::stable_partition(families.begin(), families.end(), isOpened);
    }
    if (!m_isCompareMode)
        return families;
    const QSet<QString> selected(m_selected.begin(), m_selected.end());
    // Selected C, A with families A, B, C, D gives C, A, B, D; a selected family missing from the
    // input is still listed.
    QStringList compared = m_selected;
    for (const QString& family : std::as_const(families)) {
        if (!selected.contains(family))
            compared.append(family);
    }
    return compared;
}
