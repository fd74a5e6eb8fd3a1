#include "card_composition.h"

#include "models/preview_text_config.h"

double CardComposition::sizeBase(double pictureWidth, const Reference& reference)
{
    const double shown = reference.shownWidth > 0 ? reference.shownWidth : pictureWidth;
    // On the card the nominal width sets the size whatever width the card is laid out at; a picture of
    // another width than the card's takes that size scaled, so its lines break where the card's do.
    return reference.textsScaleWithCard ? pictureWidth
           : shown > 0                  ? reference.cardWidth * pictureWidth / shown
                                        : reference.cardWidth;
}

CardComposition::TextBox CardComposition::textBox(const PreviewTextConfig& text, QSizeF picture,
                                                  const Reference& reference)
{
    return {sizeBase(picture.width(), reference) * text.fontSizeRatio(), picture.width(), text.position()};
}

QList<CardComposition::TextBox> CardComposition::textBoxes(const QList<PreviewTextConfig>& texts,
                                                           QSizeF picture, const Reference& reference)
{
    QList<TextBox> boxes;
    boxes.reserve(texts.size());
    for (const PreviewTextConfig& text : texts)
        boxes.append(textBox(text, picture, reference));
    return boxes;
}

double CardComposition::composedWidth(const Reference& reference)
{
    return reference.shownWidth > 0 ? reference.shownWidth : reference.cardWidth;
}
