#pragma once

#include "ui/filter/font_filter_bar.h"

class FontPreviewPageState;

// What the filter bar shows of finding fonts by what they are: the categories from the font, the facets
// and the languages they offer, families as one card, the smart filters and the count of families left.
namespace FilterBarValues {
void addFinding(FontFilterBar::Values& values, const FontPreviewPageState& state);
} // namespace FilterBarValues
