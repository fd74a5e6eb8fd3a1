#pragma once

#include "models/font_category.h"
#include "models/font_sort_type.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// How the list is arranged: its sort order and category, the selected families, and compare mode, which
// brings the selection to the front of every category's families.
class ListArrangement final {
public:
    FontSortType sortType() const { return m_sortType; }
    void setSortType(FontSortType type) { m_sortType = type; }
    FontCategory category() const { return m_category; }
    void setCategory(FontCategory category) { m_category = category; }
    bool isCompareMode() const { return m_isCompareMode; }
    void setCompareMode(bool on) { m_isCompareMode = on; }
    const QStringList& selected() const { return m_selected; }
    bool isSelected(const QString& family) const { return m_selected.contains(family); }
    // Returns whether the selection changed; it keeps the order the families were selected in.
    bool setSelected(const QString& family, bool selected);
    // Also leaves compare mode.
    void clearSelection();

    // The category the list is read for: every one in compare mode, where the selection may span several.
    std::optional<FontCategory> listedCategory() const;
    // The families that stay listed whatever the filters leave out: the selection, in compare mode.
    QStringList kept() const;
    // The families in the order the grid lists them: favourites first when sorted so (the opened fonts
    // ahead of the installed ones, favourites first among each), and the selection first in compare mode.
    using FavoritesFirst = std::function<QStringList(const QStringList&)>;
    QStringList arranged(QStringList families, const FavoritesFirst& favoritesFirst,
                         const std::function<bool(const QString&)>& isOpened) const;

private:
    FontSortType m_sortType = FontSortType::name;
    FontCategory m_category = FontCategory::all;
    QStringList m_selected;
    bool m_isCompareMode = false;
};
