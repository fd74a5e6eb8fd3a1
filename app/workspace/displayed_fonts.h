#pragma once

#include "models/font_name_filter.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CoverageFilter;

// The families the grid lists: the catalogue's list narrowed by the search text, the coverage filter and
// the named family sets (the fonts switched off, a collection), in the list's order; the families kept (the
// selection, in compare mode) always stay.
class DisplayedFonts final {
public:
    const QStringList& families() const { return m_families; }
    const QString& searchText() const { return m_searchText; }
    // Returns whether the text changed; the list follows at the next refresh().
    bool setSearchText(const QString& text);
    // Lists only the families in every named set; none removes that set. Returns whether anything changed;
    // the list follows at the next refresh().
    bool setFamilySet(const QString& name, const std::optional<QSet<QString>>& families);
    bool hasFamilySet(const QString& name) const { return m_familySets.contains(name); }
    // found: whether the finder's facets and categories leave the family at that place of fonts listed;
    // none when they narrow nothing.
    using Found = std::function<bool(qsizetype index)>;
    void refresh(const QStringList& fonts, CoverageFilter& coverage, const QStringList& kept,
                 const Found& found = {});

private:
    QStringList m_families;
    QString m_searchText;
    FontNameFilter m_nameFilter;
    QHash<QString, QSet<QString>> m_familySets;
};
