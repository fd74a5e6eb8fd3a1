#pragma once

#include "ui/grid/font_list_model.h"

class FontPreviewPageState;

// What a card standing for a whole typographic family shows of it, from the workspace state: as the grid
// paints it and as its exported pictures draw it.
namespace FamilyCardProps {
// An empty card (no header) outside family mode or while the card is not indexed.
FontListModel::FamilyCard of(const FontPreviewPageState& state, const QString& family);
// The same asked by the grid's model while it paints, nothing once the state is gone; none outside family
// mode.
FontListModel::FamilyCards cards(const FontPreviewPageState* state);
} // namespace FamilyCardProps
