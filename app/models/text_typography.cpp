/*
 * Keeps a text's feature list in one canonical form and turns it into settings for a shaper. The
 * list from featureTags fixes which tags are known and their order, and both withFeature and
 * featureSettings walk it.
 */
#include "text_typography.h"

#include <algorithm>
#include <cmath>

namespace {
const QString standardLigatures = QStringLiteral("liga");
}

const QStringList& TextTypography::featureTags()
{
    static const QStringList tags = [] {
        QStringList list{standardLigatures, QStringLiteral("dlig"), QStringLiteral("smcp"),
                         QStringLiteral("onum"), QStringLiteral("tnum")};
        for (int set = 1; set <= stylisticSets; ++set)
            list.append(stylisticSetTag(set));
        list.append(QStringLiteral("palt"));
        return list;
    }();
    return tags;
}

QString TextTypography::stylisticSetTag(int number)
{
    // Padded to two digits: 1 gives "ss01" and 20 gives "ss20".
    return QStringLiteral("ss%1").arg(number, 2, 10, QLatin1Char('0'));
}

QStringList TextTypography::defaultFeatures()
{
    return {standardLigatures};
}

TextTypography TextTypography::withFeature(const QString& tag, bool on) const
{
    TextTypography copy = *this;
    // Rebuilding the list from the known tags drops duplicates and keeps the order fixed, so two
    // values with the same features compare equal whichever was switched on first.
    copy.features.clear();
    for (const QString& known : featureTags()) {
        if (known == tag ? on : hasFeature(known))
            copy.features.append(known);
    }
    return copy;
}

TextTypography TextTypography::bounded() const
{
    // The empty tag matches no known feature, so this call switches nothing and only cleans the
    // list.
    TextTypography copy = withFeature({}, false);
    copy.letterSpacing = std::clamp(letterSpacing, minLetterSpacing, maxLetterSpacing);
    // std::clamp would let NaN through, so a line height that is not finite becomes 1.0, even an
    // infinite one.
    copy.lineHeight = std::isfinite(lineHeight) ? std::clamp(lineHeight, minLineHeight, maxLineHeight) : 1.0;
    return copy;
}

QList<QByteArray> TextTypography::featureSettings() const
{
    QList<QByteArray> settings;
    // Standard ligatures are a shaper's default; every other feature is off unless asked for.
    const bool ligatures = hasFeature(standardLigatures);
    if (!ligatures)
        settings.append(standardLigatures.toLatin1() + "=0");
    // Asked for by every card's every text at each paint: most texts ask for no other feature.
    if (features.size() <= (ligatures ? 1 : 0))
        return settings;
    // With "liga" and "smcp" on, the result is just "smcp"; with no features at all it was already
    // returned as "liga=0".
    for (const QString& tag : featureTags()) {
        if (tag != standardLigatures && hasFeature(tag))
            settings.append(tag.toLatin1());
    }
    return settings;
}
