#pragma once

#include "text_typography.h"

#include <QList>
#include <QPointF>
#include <QRgb>
#include <QString>

#include <optional>

// One sample text drawn on every card. Immutable: change it through copyWith.
class PreviewTextConfig final {
public:
    // The fields copyWith may replace; an absent field keeps its value.
    struct Changes {
        std::optional<QString> text;
        std::optional<QPointF> position;
        std::optional<double> fontSizeRatio;
        std::optional<int> fontWeight;
        std::optional<QRgb> fontColor;
        std::optional<QRgb> outlineColor;
        std::optional<double> outlineWidth;
        std::optional<TextTypography> typography;
    };

    PreviewTextConfig(QString text, QPointF position, double fontSizeRatio, int fontWeight, QRgb fontColor,
                      QRgb outlineColor, double outlineWidth, TextTypography typography = {});

    const QString& text() const { return m_text; }
    // Fractions of the picture area; the point at the same fractions of the text block lies here.
    QPointF position() const { return m_position; }
    // Font size as a fraction of the card width.
    double fontSizeRatio() const { return m_fontSizeRatio; }
    int fontWeight() const { return m_fontWeight; }
    QRgb fontColor() const { return m_fontColor; }
    QRgb outlineColor() const { return m_outlineColor; }
    double outlineWidth() const { return m_outlineWidth; }
    const TextTypography& typography() const { return m_typography; }

    PreviewTextConfig copyWith(const Changes& changes) const;

    bool operator==(const PreviewTextConfig&) const = default;

    // The pair every start begins with; the wordings come from the catalogue's language.
    static QList<PreviewTextConfig> initialTexts(const QString& title, const QString& sample);
    // The one text a reset leaves.
    static PreviewTextConfig resetText(const QString& title);
    // The text the add action appends.
    static PreviewTextConfig newText(const QString& wording);

private:
    QString m_text;
    QPointF m_position;
    double m_fontSizeRatio;
    int m_fontWeight;
    QRgb m_fontColor;
    QRgb m_outlineColor;
    double m_outlineWidth;
    TextTypography m_typography;
};
