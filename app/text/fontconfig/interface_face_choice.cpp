#include "interface_face_choice.h"

#include "interface_face_rules.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <unordered_set>

namespace {

// The face fontconfig matches for what `pattern` asks, substituted as the configuration says; `characters`,
// when given, gets the characters it has.
FontConfiguration::Face bestMatch(FcConfig* config, FcPattern* pattern, CharSet* characters = nullptr)
{
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FontConfiguration::Face face;
    if (match) {
        face = faceOf(match);
        FcCharSet* set = nullptr;
        if (characters && FcPatternGetCharSet(match, FC_CHARSET, 0, &set) == FcResultMatch)
            characters->reset(FcCharSetCopy(set));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return face;
}

FcPattern* sansSerif(int weight)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    return pattern;
}

FcPattern* covering(const QList<char32_t>& characters, const char* language)
{
    FcPattern* pattern = sansSerif(FC_WEIGHT_REGULAR);
    FcCharSet* set = FcCharSetCreate();
    for (char32_t character : characters)
        FcCharSetAddChar(set, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, set);
    FcCharSetDestroy(set);
    if (language)
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
    return pattern;
}

// Every font of the configuration, in the order fontconfig sorts them for sans-serif, each the
// configuration's own pattern.
FontSet sortedForSansSerif(FcConfig* config)
{
    FcPattern* pattern = sansSerif(FC_WEIGHT_REGULAR);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FontSet sorted(FcFontSort(config, pattern, FcFalse, nullptr, &result));
    FcPatternDestroy(pattern);
    return sorted;
}

// The fonts fontconfig's trimmed sort for sans-serif keeps: each adds characters the ones before it lack,
// so together they write every character the installed fonts have, in a few hundred faces at most. Text
// typed into the interface's fields in any script then has a face, as it had before Qt's database held
// only the interface's fonts. Walked here over the untrimmed sort, to the same fonts in the same order:
// fontconfig's walk merges the character map of each of tens of thousands of fonts, while fonts that share
// one (its cache stores each distinct map once, and the styles of a family mostly have the same) need it
// merged once.
QList<FcPattern*> coveringFonts(const FcFontSet* sorted)
{
    QList<FcPattern*> kept;
    const CharSet all(FcCharSetCreate());
    std::unordered_set<const FcCharSet*> merged;
    for (int i = 0; sorted && all && i < sorted->nfont; ++i) {
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch)
            continue;
        FcBool adds = FcFalse;
        if (merged.insert(characters).second)
            FcCharSetMerge(all.get(), characters, &adds);
        if (i == 0 || adds)
            kept.append(sorted->fonts[i]);
    }
    return kept;
}

// Each face's own pattern in the sorted set, or null: the faces matched for sans-serif are near its top.
QList<FcPattern*> findIn(const FcFontSet* sorted, const QList<FontConfiguration::Face>& faces)
{
    QList<FcPattern*> found(faces.size(), nullptr);
    QList<QByteArray> files;
    for (const FontConfiguration::Face& face : faces)
        files.append(QFile::encodeName(face.file));
    qsizetype left = faces.size();
    for (int i = 0; sorted && left > 0 && i < sorted->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index);
        for (qsizetype at = 0; at < faces.size(); ++at) {
            if (!found[at] && faces[at].index == index && files[at] == reinterpret_cast<const char*>(file)) {
                found[at] = sorted->fonts[i];
                --left;
            }
        }
    }
    return found;
}

// The nearest face (see InterfaceFaceRules::distance) of those that pass whose glyphs are letters, the
// earliest in fontconfig's order among equals; the nearest that passes when none of them draws letters.
// Only the faces that would be chosen are opened, from the nearest on.
template <typename Passes>
FcPattern* nearest(const FcFontSet* sorted, double weight, Passes passes)
{
    std::vector<std::pair<InterfaceFaceRules::Distance, int>> candidates;
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        if (passes(sorted->fonts[i]))
            candidates.emplace_back(InterfaceFaceRules::distance(sorted->fonts[i], weight), i);
    }
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [distance, i] : candidates) {
        const FontConfiguration::Face face = faceOf(sorted->fonts[i]);
        if (InterfaceFaceRules::drawsLetters(face.file, face.index))
            return sorted->fonts[i];
    }
    return candidates.empty() ? nullptr : sorted->fonts[candidates.front().second];
}

} // namespace

bool InterfaceFaceChoice::isJapanese(char32_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool InterfaceFaceChoice::covers(const std::vector<CharSet>& sets, char32_t character)
{
    return std::any_of(sets.begin(), sets.end(),
                       [character](const CharSet& set) { return FcCharSetHasChar(set.get(), character); });
}

FcPattern* InterfaceFaceChoice::japaneseFace(FcConfig* config, const QList<char32_t>& japanese)
{
    FcPattern* pattern = covering(japanese, "ja");
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    const FontSet forJapanese(FcFontSort(config, pattern, FcFalse, nullptr, &result));
    FcPatternDestroy(pattern);
    // The configuration's own pattern, which outlives the sorted set.
    return nearest(forJapanese.get(), FC_WEIGHT_REGULAR,
                   [&](FcPattern* face) { return InterfaceFaceRules::writesAll(face, japanese); });
}

QList<FcPattern*> InterfaceFaceChoice::interfacePatterns(FcConfig* config, const QString& interfaceText,
                                                         bool withCovering)
{
    if (!config)
        return {};
    const FontSet sorted = sortedForSansSerif(config);
    if (!sorted)
        return {};

    QList<FcPattern*> patterns;
    std::vector<CharSet> characters;
    const auto add = [&](FcPattern* pattern) {
        if (!pattern || patterns.contains(pattern))
            return;
        patterns.append(pattern);
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &has) == FcResultMatch)
            characters.emplace_back(FcCharSetCopy(has));
    };
    // The same faces on every start with the same fonts: chosen by these rules from fontconfig's order,
    // never taken from its first match as it is, which can be a dingbats face on a font set without the
    // family its rules prefer.
    FcPattern* regular = nearest(sorted.get(), FC_WEIGHT_REGULAR, InterfaceFaceRules::writesLatin);
    if (!regular)
        regular = sorted->nfont > 0 ? sorted->fonts[0] : nullptr;
    add(regular);
    const QString family = regular ? familyOf(regular) : QString();
    FcPattern* bold = nearest(sorted.get(), FC_WEIGHT_BOLD, [&](FcPattern* pattern) {
        return familyOf(pattern) == family && InterfaceFaceRules::writesLatin(pattern);
    });
    // Without a bold face of its own, Qt emboldens the regular one.
    if (bold && InterfaceFaceRules::distance(bold, FC_WEIGHT_BOLD)[4] <
                    InterfaceFaceRules::distance(bold, FC_WEIGHT_REGULAR)[4])
        add(bold);

    QList<char32_t> missing;
    QSet<char32_t> seen;
    for (char32_t character : interfaceText.toUcs4()) {
        if (character > 0x20 && !seen.contains(character) && !covers(characters, character))
            missing.append(character);
        seen.insert(character);
    }
    // One face for all the Japanese texts, so kana and kanji look alike, and a proportional one where there
    // is.
    QList<char32_t> japanese;
    for (char32_t character : std::as_const(missing)) {
        if (isJapanese(character))
            japanese.append(character);
    }
    if (!japanese.isEmpty())
        add(japaneseFace(config, japanese));
    QList<FontConfiguration::Face> others;
    for (char32_t character : std::as_const(missing)) {
        if (covers(characters, character))
            continue;
        CharSet has;
        const FontConfiguration::Face face = bestMatch(config, covering({character}, nullptr), &has);
        if (face.file.isEmpty() || others.contains(face))
            continue;
        others.append(face);
        if (has)
            characters.push_back(std::move(has));
    }
    for (FcPattern* pattern : findIn(sorted.get(), others))
        add(pattern);

    if (withCovering) {
        for (FcPattern* pattern : coveringFonts(sorted.get())) {
            const FontConfiguration::Face face = faceOf(pattern);
            if (!face.file.isEmpty() && !patterns.contains(pattern))
                patterns.append(pattern);
        }
    }
    return patterns;
}

FcPattern* InterfaceFaceChoice::faceWriting(FcConfig* config, char32_t character)
{
    FcPattern* pattern = covering({character}, nullptr);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    const FontSet sorted(FcFontSort(config, pattern, FcFalse, nullptr, &result));
    FcPatternDestroy(pattern);
    FcPattern* first = nullptr;
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcPattern* face = sorted->fonts[i];
        FcCharSet* characters = nullptr;
        // Sorted by how much of the pattern's characters a face has: past the first that lacks it, all do.
        if (FcPatternGetCharSet(face, FC_CHARSET, 0, &characters) != FcResultMatch ||
            !FcCharSetHasChar(characters, character))
            break;
        const qint64 bytes = QFileInfo(faceOf(face).file).size();
        if (bytes <= preferredExtraBytes)
            return face;
        if (!first && bytes <= maxFileBytes)
            first = face;
    }
    return first;
}
