#include "filter_bar_values.h"

#include "workspace/font_finder.h"
#include "workspace/font_preview_page_state.h"

void FilterBarValues::addFinding(FontFilterBar::Values& values, const FontPreviewPageState& state)
{
    const FontFinder& finder = state.finder();
    values.categoriesFromFont = finder.categoriesFromFont();
    values.fontCategory = finder.category();
    values.facets = finder.facets();
    values.languages = finder.languages();
    values.groupsFamilies = finder.groupsFamilies();
    for (const FontFinder::SmartFilter& filter : finder.smartFilters())
        values.smartFilters.append(filter.name);
    values.currentSmartFilter = finder.currentSmartFilter();
    // Counted while the finder narrows the list (or groups it), the moment the number says something new.
    const bool finding = finder.narrows() || finder.groupsFamilies();
    values.matchCount = state.isLoading() || !finding ? -1 : int(state.displayedFonts().size());
}
