/*
 * Translates the workspace state into what the card grid draws and into the widths that text sizes
 * refer to. The three public functions share the view size as their main switch: when it stands
 * for a fixed picture size, that size replaces the card's laid-out width. They read the state and
 * the grid without changing either, so they can be called again whenever a width may have moved.
 */
#include "card_grid_values.h"

#include "core/background_image_loader.h"
#include "models/view_size.h"
#include "ui/grid/card_composition.h"
#include "ui/grid/font_list_model.h"
#include "workspace/font_preview_page_state.h"
#include "workspace/legibility_state.h"

#include <algorithm>

namespace {

QSize imageSizeOf(const FontPreviewPageState& state)
{
    // An empty size stands both for no image and for an image whose size is not known yet.
    return state.backgroundImage().isNone() ? QSize() : state.backgroundImageSize().value_or(QSize());
}

} // namespace

FontGridView::Values CardGridValues::grid(const FontPreviewPageState& state)
{
    FontGridView::Values values;
    values.previewTexts = state.previewTexts();
    values.background = state.imageLoader()->decodedImage();
    values.cardWidth = CardSizes::width(state.cardSize());
    values.cellAspectRatio = state.cellAspectRatio();
    values.imageSize = imageSizeOf(state);
    // More room stays free on the right while the panel is closed, when the page's settings tab
    // floats at that edge.
    values.rightInset = state.isSettingsPanelOpen() ? 8 : 48;
    values.palettes = state.palettes();
    if (const QSize seen = ViewSizes::pictureSize(state.legibility().viewSize(), values.imageSize);
        !seen.isEmpty()) {
        // Drawn at that size, not shrunk from a larger picture: the texts and their outlines scale with it.
        const double scale = seen.width() / values.cardWidth;
        // The scale has to be taken before cardWidth is overwritten below. A picture 600 wide for
        // a card width of 300 gives 2, so an outline of 1.5 becomes 3.
        for (PreviewTextConfig& text : values.previewTexts)
            text = text.copyWith({.outlineWidth = text.outlineWidth() * scale});
        values.cardWidth = seen.width();
        values.imageSize = seen;
        values.exactPicture = seen;
    }
    values.textsScaleWithCard = state.textsScaleWithCard();
    return values;
}

double CardGridValues::composedWidth(const FontPreviewPageState& state, int shownWidth)
{
    if (state.legibility().viewSize() != ViewSize::fit)
        return CardSizes::width(state.cardSize());
    return std::max(0, shownWidth);
}

double CardGridValues::sizeFieldWidth(const FontPreviewPageState& state, const FontGridView& grid)
{
    const FontListModel* list = grid.model();
    // An empty list asks for an empty family name; a shown width of 0 then falls back to the
    // nominal card width further down.
    const int shownWidth = grid.shownPictureWidth(list && list->rowCount() > 0 ? list->family(0) : QString());
    const QSize imageSize = imageSizeOf(state);
    const bool scales = state.textsScaleWithCard();
    if (!imageSize.isEmpty()) {
        return CardComposition::sizeBase(imageSize.width(), {.cardWidth = CardSizes::width(state.cardSize()),
                                                             .shownWidth = composedWidth(state, shownWidth),
                                                             .textsScaleWithCard = scales});
    }
    // The card's picture as the grid draws it; at a view size its width is also the card width the texts
    // take.
    const double cardWidth = CardSizes::width(state.cardSize());
    const QSize seen = ViewSizes::pictureSize(state.legibility().viewSize());
    if (!seen.isEmpty())
        return seen.width();
    // Without an image size the laid-out width is the base, with the nominal card width standing
    // in while no picture is shown.
    return CardComposition::sizeBase(shownWidth > 0 ? shownWidth : cardWidth,
                                     {.cardWidth = cardWidth, .textsScaleWithCard = scales});
}
