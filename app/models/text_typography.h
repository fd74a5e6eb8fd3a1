#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// How a sample text is set beyond its size and weight: letter spacing, line height, OpenType features and
// vertical writing. The defaults draw the text as plain horizontal text with standard ligatures.
struct TextTypography {
    static constexpr int minLetterSpacing = -100;
    static constexpr int maxLetterSpacing = 400;
    static constexpr double minLineHeight = 0.8;
    static constexpr double maxLineHeight = 2.0;
    static constexpr int stylisticSets = 20;

    // Thousandths of an em added after every character.
    int letterSpacing = 0;
    // A multiple of the font's own line spacing.
    double lineHeight = 1.0;
    // The switched-on OpenType features, among featureTags() and in its order.
    QStringList features = defaultFeatures();
    // Top to bottom in columns from right to left.
    bool vertical = false;

    bool operator==(const TextTypography&) const = default;

    bool hasFeature(const QString& tag) const { return features.contains(tag); }
    // A copy with the feature switched; a tag that is not among featureTags() changes nothing.
    TextTypography withFeature(const QString& tag, bool on) const;
    // The values brought into their ranges, unknown features left out.
    TextTypography bounded() const;
    // What differs from a shaper's defaults, in OpenType feature syntax ("smcp", "liga=0").
    QList<QByteArray> featureSettings() const;

    // The features a sample text can switch: standard and discretionary ligatures, small capitals,
    // oldstyle and tabular figures, stylistic sets 1 to 20 and proportional Japanese metrics.
    static const QStringList& featureTags();
    static QString stylisticSetTag(int number);
    static QStringList defaultFeatures();
};
