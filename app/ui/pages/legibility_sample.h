#pragma once

#include "workspace/legibility_state.h"

#include <optional>

class FontGridView;
class FontListModel;
class FontPreviewPageState;
struct TextStyle;

// What the contrast check measures: the sample texts as a card of the family with this style lays them
// out at its own composition (its nominal width, shaped as the image), over the decoded background.
namespace LegibilitySample {
LegibilityState::Sample of(const FontPreviewPageState& state, const TextStyle& style,
                           const QImage& background);
// Hands the contrast check, when it is on, what the first card on screen shows, to measure on its worker.
void measureFirstCard(FontPreviewPageState& state, const FontGridView& grid, const FontListModel& fonts);
} // namespace LegibilitySample
