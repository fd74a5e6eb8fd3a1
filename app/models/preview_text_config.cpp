/*
 * Builds sample texts: the starting pair, the text after a reset, an added text, and changed
 * copies of existing ones.
 */
#include "preview_text_config.h"

namespace {
constexpr QRgb black = 0xFF000000;
}

PreviewTextConfig::PreviewTextConfig(QString text, QPointF position, double fontSizeRatio, int fontWeight,
                                     QRgb fontColor, QRgb outlineColor, double outlineWidth,
                                     TextTypography typography)
    : m_text(std::move(text)), m_position(position), m_fontSizeRatio(fontSizeRatio), m_fontWeight(fontWeight),
      m_fontColor(fontColor), m_outlineColor(outlineColor), m_outlineWidth(outlineWidth),
      m_typography(std::move(typography))
{}

PreviewTextConfig PreviewTextConfig::copyWith(const Changes& changes) const
{
    // An optional that is present wins even when its value is empty or zero, so a text can be
    // changed to an empty string.
    return PreviewTextConfig(
        changes.text.value_or(m_text), changes.position.value_or(m_position),
        changes.fontSizeRatio.value_or(m_fontSizeRatio), changes.fontWeight.value_or(m_fontWeight),
        changes.fontColor.value_or(m_fontColor), changes.outlineColor.value_or(m_outlineColor),
        changes.outlineWidth.value_or(m_outlineWidth), changes.typography.value_or(m_typography));
}

QList<PreviewTextConfig> PreviewTextConfig::initialTexts(const QString& title, const QString& sample)
{
    // The size is a fraction of the card width: 0.11 on a 400 pixel card is 44 pixels. A
    // horizontal position of 1.0 puts the block's right edge on the right edge of the picture
    // area.
    return {
        PreviewTextConfig(title, {0.5, 0.8}, 0.11, 600, 0xFFFFFFFF, 0xFFFF0000, 5.0),
        PreviewTextConfig(sample, {1.0, 0.1}, 0.03, 600, 0xFFF3FF00, black, 2.0),
    };
}

PreviewTextConfig PreviewTextConfig::resetText(const QString& title)
{
    // Centred, and 20 pixels high on a 400 pixel card; the outline width of 0.0 goes with an
    // outline colour equal to the font colour.
    return PreviewTextConfig(title, {0.5, 0.5}, 0.05, 400, black, black, 0.0);
}

PreviewTextConfig PreviewTextConfig::newText(const QString& wording)
{
    return PreviewTextConfig(wording, {0.5, 0.5}, 0.05, 400, black, black, 0.0);
}
