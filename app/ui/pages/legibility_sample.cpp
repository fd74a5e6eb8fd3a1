/*
 * Builds the input of the contrast check from a card that is laid out but not painted here.
 * measureFirstCard() picks a style from the visible cards, of() turns it into a sample, and the
 * legibility state measures that sample. In a sample, texts and positions are parallel lists in
 * the order of the preview texts.
 */
#include "legibility_sample.h"

#include "core/background_image_loader.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_list_model.h"
#include "ui/grid/font_preview_card.h"
#include "workspace/font_preview_page_state.h"

#include <algorithm>

LegibilityState::Sample LegibilitySample::of(const FontPreviewPageState& state, const TextStyle& style,
                                             const QImage& background)
{
    FontPreviewCard::Props props;
    props.textStyle = style;
    props.previewTexts = state.previewTexts();
    props.cardWidth = CardSizes::width(state.cardSize());
    // The size held by the state wins; the decoded image's own size is the fallback. With a null
    // image the props keep their default background size.
    if (!background.isNull())
        props.backgroundSize = state.backgroundImageSize().value_or(background.size());
    const FontPreviewCard card(props);
    const QSize picture = card.pictureRect(QRect(0, 0, int(props.cardWidth), 0)).size();
    LegibilityState::Sample sample;
    sample.background = background;
    for (int i = 0; i < props.previewTexts.size(); ++i) {
        sample.texts.append(card.textParams(i, picture));
        sample.positions.append(props.previewTexts.at(i).position());
    }
    return sample;
}

void LegibilitySample::measureFirstCard(FontPreviewPageState& state, const FontGridView& grid,
                                        const FontListModel& fonts)
{
    LegibilityState& legibility = state.legibility();
    const bool hasImage = !state.backgroundImage().isNone();
    const QImage background = state.imageLoader()->decodedImage();
    // A chosen image that has no decoded pixels yet would be measured as if there were no image,
    // so the check waits for another call.
    if (!legibility.checksContrast() || (hasImage && background.isNull()))
        return;
    const QList<int> visible = grid.visibleIndexes();
    // Takes the first visible index that has both a card and a style; if there is none, nothing is
    // measured.
    const auto first = std::find_if(visible.begin(), visible.end(),
                                    [&](int index) { return fonts.hasCard(index) && fonts.style(index); });
    if (first != visible.end())
        legibility.measure(of(state, *fonts.style(*first), hasImage ? background : QImage()));
}
