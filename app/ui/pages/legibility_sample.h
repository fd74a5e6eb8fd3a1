#pragma once

#include "workspace/legibility_state.h"

#include <optional>

class FontPreviewPageState;
struct TextStyle;

// What the contrast check measures: the sample texts as a card of the family with this style lays them
// out at its own composition (its nominal width, shaped as the image), over the decoded background.
namespace LegibilitySample {
LegibilityState::Sample of(const FontPreviewPageState& state, const TextStyle& style, const QImage& background);
} // namespace LegibilitySample
