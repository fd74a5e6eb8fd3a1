#pragma once

#include "ui/grid/font_grid_view.h"

class FontPreviewPageState;

// What the card grid shows of the workspace state, and the widths its texts' sizes are counted at.
namespace CardGridValues {
// The grid's values; at a view size every picture is exactly that size, its texts and outlines drawn for it.
FontGridView::Values grid(const FontPreviewPageState& state);
// The width an export of a card composes at, given the width its picture is laid out at (0: not shown). At
// a view size the card shows the nominal card's composition scaled, so its exports compose at that width.
double composedWidth(const FontPreviewPageState& state, int shownWidth);
// The width the settings panel's pixel field takes a text's share of, so that it shows and takes the pixels
// the text really has: in an export of the first card at the background image's own size, else on that
// card as the grid shows it.
double sizeFieldWidth(const FontPreviewPageState& state, const FontGridView& grid);
} // namespace CardGridValues
