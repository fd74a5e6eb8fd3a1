#pragma once

#include "fontconfig_handles.h"

#include <QList>
#include <QString>

#include <vector>

// Which installed faces the interface's text is set in, chosen among a configuration's fonts by the rules of
// InterfaceFaceRules (see FontConfiguration::interfaceFaces), and which faces write the characters they
// lack. Every pattern returned is the configuration's own, which lives as long as the configuration.
class InterfaceFaceChoice final {
public:
    // Larger than any face the interface needs (a CJK collection is about 20 MB): a file this long is not
    // one.
    static constexpr qint64 maxFileBytes = 64 << 20;
    // Faces for text in other scripts are read whole into memory: one of at most this size is preferred
    // where one writes the character, since most scripts' faces are far smaller and a CJK or colour emoji
    // file is ten to twenty times this.
    static constexpr qint64 preferredExtraBytes = 4 << 20;

    // The interface's faces, in the order of FontConfiguration::interfaceFaces; the faces that write what
    // they lack (for text typed in any script) only when withCovering.
    static QList<FcPattern*> interfacePatterns(FcConfig* config, const QString& interfaceText,
                                               bool withCovering = true);
    // The face for the Japanese characters: the nearest of those that write them all, in fontconfig's order
    // for Japanese, so that kana and kanji look alike.
    static FcPattern* japaneseFace(FcConfig* config, const QList<char32_t>& japanese);
    // The face for a character the interface's faces lack, as they are chosen for its own texts: the first
    // in fontconfig's order for the character that writes it, unless its file is larger than preferred and
    // a later one that writes it is not. Null when no installed face writes it.
    static FcPattern* faceWriting(FcConfig* config, char32_t character);

    static bool isJapanese(char32_t c);
    static bool covers(const std::vector<CharSet>& sets, char32_t character);
};
