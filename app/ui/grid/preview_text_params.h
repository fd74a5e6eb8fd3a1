#pragma once

#include "card_composition.h"
#include "text/outlined_text.h"

#include <QList>
#include <QSizeF>

class PreviewTextConfig;
struct TextStyle;

// Turns a sample text's settings into what the text engine draws it with: the size and wrap width as
// CardComposition composes them (by default from the card's nominal width, so a text keeps its share of
// the card whatever width the card is laid out at), the letter spacing from thousandths of an em, and the
// variable file's coordinates when a card is drawn at an instance of its own.
class PreviewTextParams final {
public:
    static OutlinedText::Params forText(const PreviewTextConfig& text, const TextStyle& style,
                                        double cardWidth, QSizeF pictureSize, qreal devicePixelRatio = 1,
                                        const QList<double>& coordinates = {});
    static OutlinedText::Params forText(const PreviewTextConfig& text, const TextStyle& style,
                                        const CardComposition::Reference& reference, QSizeF pictureSize,
                                        qreal devicePixelRatio = 1, const QList<double>& coordinates = {});

    // Which of the texts (lists of one length) changed their place and which what they are drawn with: a
    // moved text keeps its layer, a restyled one needs a new one.
    struct Changes {
        QList<int> moved;
        QList<int> restyled;
    };
    static Changes changes(const QList<PreviewTextConfig>& before, const QList<PreviewTextConfig>& after);
};
