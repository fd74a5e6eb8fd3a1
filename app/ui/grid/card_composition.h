#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

class PreviewTextConfig;

// How the sample texts are composed in a picture, the one rule the card on screen and every exported
// picture follow: a text's pixel size, the width its lines wrap at and its place, for a picture of any
// size. A picture larger than the card's gets the card's composition at its scale, so an export shows the
// line breaks the card shows.
class CardComposition final {
public:
    // What a composition is measured against.
    struct Reference {
        // The nominal width of the card size: a text's share of it is its size on the card.
        double cardWidth = 400;
        // The width of the picture the composition is judged at (the card as laid out in the grid); a
        // picture of another width shows it scaled. 0: the picture drawn in is that picture.
        double shownWidth = 0;
        // A text's size is its share of the picture's own width rather than of the card width, so the
        // composition stays what it is at any card or window width.
        bool textsScaleWithCard = false;
    };
    struct TextBox {
        double pixelSize = 0;
        double wrapWidth = 0;
        // Relative to the picture (0..1 on each axis), of the room the block leaves.
        QPointF position;
    };

    // The width a text's share is taken of in a picture this wide: the text's pixel size there is its
    // share times this.
    static double sizeBase(double pictureWidth, const Reference& reference);
    static TextBox textBox(const PreviewTextConfig& text, QSizeF picture, const Reference& reference);
    static QList<TextBox> textBoxes(const QList<PreviewTextConfig>& texts, QSizeF picture,
                                    const Reference& reference);
    // The width, in the card's pixels, of the picture an export composes in before it is scaled to its
    // own size: the shown width, else the card width.
    static double composedWidth(const Reference& reference);
};
