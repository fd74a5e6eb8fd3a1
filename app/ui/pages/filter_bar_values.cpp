/*
 * Copies workspace state into the value structs of the filter bar and the settings panel.
 * addFinding adds to values the caller has begun, while settingsPanel returns a complete set.
 */
#include "filter_bar_values.h"

#include "text/text_limit.h"
#include "workspace/font_finder.h"
#include "workspace/font_preview_page_state.h"
#include "workspace/legibility_state.h"

void FilterBarValues::addFinding(FontFilterBar::Values& values, const FontPreviewPageState& state)
{
    const FontFinder& finder = state.finder();
    values.categoriesFromFont = finder.categoriesFromFont();
    values.fontCategory = finder.category();
    values.facets = finder.facets();
    values.languages = finder.languages();
    values.groupsFamilies = finder.groupsFamilies();
    // The bar gets the names alone; what a filter contains stays with the finder.
    for (const FontFinder::SmartFilter& filter : finder.smartFilters())
        values.smartFilters.append(filter.name);
    values.currentSmartFilter = finder.currentSmartFilter();
    // Counted while the finder narrows the list (or groups it), the moment the number says something new.
    const bool finding = finder.narrows() || finder.groupsFamilies();
    // -1 stands for no count to show. The count is withheld while fonts load, since the list is
    // not complete then.
    values.matchCount = state.isLoading() || !finding ? -1 : int(state.displayedFonts().size());
}

SettingsPanel::Values FilterBarValues::settingsPanel(const FontPreviewPageState& state, double sizeFieldWidth)
{
    const BackgroundImage& image = state.backgroundImage();
    const LegibilityState& legibility = state.legibility();
    // Matched by position, so the order must follow the members of SettingsPanel::Values. The path
    // is filled in for a background that comes from a file and stays empty for other kinds.
    return {state.previewTexts(),
            !image.isNone(),
            state.cardSize(),
            state.includesFontCollections(),
            TextLimit::maxLength,
            sizeFieldWidth,
            legibility.viewSize(),
            legibility.checksContrast(),
            legibility.contrasts(),
            state.textsScaleWithCard(),
            image.kind() == BackgroundImage::Kind::file ? image.path() : QString()};
}
