#pragma once

#include <QList>
#include <QStringView>

// How a cluster of characters (one grapheme) is presented, as Unicode's emoji rules decide: emoji
// presentation takes it from a colour emoji face before the text's own font.
class EmojiSequence final {
public:
    enum class Presentation { text, emoji };

    // The cluster's presentation: U+FE0F asks for emoji and U+FE0E for text; keycaps, flags, skin tones and
    // joined sequences are emoji; a lone character takes its default.
    static Presentation of(QStringView cluster);
    // Characters that are shown by default as emoji (Emoji_Presentation).
    static bool isEmojiByDefault(char32_t c);
};
