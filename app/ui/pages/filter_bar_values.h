#pragma once

#include "ui/filter/font_filter_bar.h"
#include "ui/settings/settings_panel.h"

class FontPreviewPageState;

// What the page's bars show of the workspace state.
namespace FilterBarValues {
// Finding fonts by what they are: the categories from the font, the facets and the languages they offer,
// families as one card, the smart filters and the count of families left.
void addFinding(FontFilterBar::Values& values, const FontPreviewPageState& state);
// The settings panel's values, its pixel field counting a text's share of sizeFieldWidth.
SettingsPanel::Values settingsPanel(const FontPreviewPageState& state, double sizeFieldWidth);
} // namespace FilterBarValues
