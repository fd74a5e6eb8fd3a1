#pragma once

#include "card_render_cache.h"

#include <QImage>
#include <QSize>

class FontPreviewCard;

// A card's picture area drawn on its own, at any pixel size, for saving or copying: the texts are drawn
// from the font at that size (FontPreviewCard::paintPlainPicture), so a picture four times the card's
// width is as sharp as the card. Needs no window; one renderer per thread, as it keeps its own cache.
class CardPictureRenderer final {
public:
    // The picture of the card at this pixel size (pictureSize, or the background image's own size); the
    // texts are scaled by the width. A null image for an empty card or an empty size.
    QImage render(const FontPreviewCard& card, QSize size);
    // The picture's pixel size at that width, its height following the picture area's proportions.
    static QSize pictureSize(const FontPreviewCard& card, int width);

    CardRenderCache& cache() { return m_cache; }

private:
    CardRenderCache m_cache;
};
