#pragma once

#include "models/font_name_filter.h"

#include <QString>
#include <QStringList>

class CoverageFilter;

// The families the grid lists: the catalogue's list narrowed by the search text and by the coverage
// filter, in the list's order; the families kept (the selection, in compare mode) always stay.
class DisplayedFonts final {
public:
    const QStringList& families() const { return m_families; }
    const QString& searchText() const { return m_searchText; }
    // Returns whether the text changed; the list follows at the next refresh().
    bool setSearchText(const QString& text);
    void refresh(const QStringList& fonts, CoverageFilter& coverage, const QStringList& kept);

private:
    QStringList m_families;
    QString m_searchText;
    FontNameFilter m_nameFilter;
};
