/*
 * Gathers what the text engine needs to draw a sample text, and compares two lists of such texts.
 * Both forText overloads end in the second one, where CardComposition supplies the pixel size and
 * wrap width and the rest is copied from the text's settings. changes lets a caller tell a mere
 * move from a change of appearance by index.
 */
#include "preview_text_params.h"

#include "models/preview_text_config.h"
#include "text/text_style.h"

#include <algorithm>

OutlinedText::Params PreviewTextParams::forText(const PreviewTextConfig& text, const TextStyle& style,
                                                double cardWidth, QSizeF pictureSize, qreal devicePixelRatio,
                                                const QList<double>& coordinates)
{
    // Names the card width alone, so the reference's other members keep their defaults.
    return forText(text, style, CardComposition::Reference{.cardWidth = cardWidth}, pictureSize,
                   devicePixelRatio, coordinates);
}

OutlinedText::Params PreviewTextParams::forText(const PreviewTextConfig& text, const TextStyle& style,
                                                const CardComposition::Reference& reference,
                                                QSizeF pictureSize, qreal devicePixelRatio,
                                                const QList<double>& coordinates)
{
    const TextTypography& typography = text.typography();
    const CardComposition::TextBox box = CardComposition::textBox(text, pictureSize, reference);
    // The initialisers are matched by position and must follow the order of the Params members.
    // Letter spacing of 50 thousandths becomes 0.05 here.
    OutlinedText::Params params{style,
                                text.text(),
                                box.pixelSize,
                                text.fontWeight(),
                                text.fontColor(),
                                text.outlineWidth(),
                                text.outlineColor(),
                                QSizeF(box.wrapWidth, pictureSize.height()),
                                Qt::AlignHCenter,
                                devicePixelRatio,
                                {typography.letterSpacing / 1000.0, typography.lineHeight,
                                 typography.featureSettings(), typography.vertical}};
    params.coordinates = coordinates;
    return params;
}

PreviewTextParams::Changes PreviewTextParams::changes(const QList<PreviewTextConfig>& before,
                                                      const QList<PreviewTextConfig>& after)
{
    Changes changes;
    // Stops at the shorter list, so added or removed texts are not reported and the caller has to
    // notice a changed length itself.
    for (int i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (after.at(i).position() != before.at(i).position())
            changes.moved.append(i);
        // Gives the new text its old position before comparing, so a difference in position alone
        // does not count. A text that was moved and recoloured appears in both lists.
        if (after.at(i).copyWith({.position = before.at(i).position()}) != before.at(i))
            changes.restyled.append(i);
    }
    return changes;
}
