/*
 * Decides whether one grapheme cluster is shown as emoji or as text. The cluster is widened to
 * code points and walked once: the first sets the default from a sorted range table, and marks
 * such as selectors, keycaps, skin tones, flags, tags and joiners can only raise the answer to
 * emoji. A text selector anywhere overrides them. Nothing is kept between calls.
 */
#include "emoji_sequence.h"

#include <algorithm>
#include <iterator>

namespace {

// Both ends are inclusive. The table must stay ascending and free of overlaps, since it is
// searched by bisection.
struct Range {
    char32_t first;
    char32_t last;
};

// Emoji_Presentation=Yes from Unicode's emoji data, merged where neighbouring ranges allow.
constexpr Range emojiByDefault[] = {
    {0x231A, 0x231B},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},
    {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},   {0x26D4, 0x26D4},
    {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},   {0x26FD, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},
    {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F1E6, 0x1F1FF}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A},
    {0x1F22F, 0x1F22F}, {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC},
    {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF},
};

constexpr char32_t textSelector = 0xFE0E;
constexpr char32_t emojiSelector = 0xFE0F;
constexpr char32_t joiner = 0x200D;
constexpr char32_t keycap = 0x20E3;

bool isSkinTone(char32_t c)
{
    return c >= 0x1F3FB && c <= 0x1F3FF;
}

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

bool isTag(char32_t c)
{
    return c >= 0xE0020 && c <= 0xE007F;
}

} // namespace

bool EmojiSequence::isEmojiByDefault(char32_t c)
{
    // Finds the first range starting past c, so only the range before it can hold c. For 0x231C
    // that is 0x231A to 0x231B, which ends too early: not emoji.
    const auto after =
        std::upper_bound(std::begin(emojiByDefault), std::end(emojiByDefault), c,
                         [](char32_t value, const Range& range) { return value < range.first; });
    // Below 0x231A there is no earlier range, and stepping back would leave the array.
    return after != std::begin(emojiByDefault) && c <= (after - 1)->last;
}

EmojiSequence::Presentation EmojiSequence::of(QStringView cluster)
{
    bool first = true;
    bool pictograph = false;
    bool emoji = false;
    for (const char32_t c : cluster.toUcs4()) {
        if (c == textSelector)
            return Presentation::text;
        if (first) {
            // Wider than the emoji default: U+2764 is text alone, yet counts as a pictograph, so a
            // joiner after it makes the cluster emoji even without U+FE0F.
            pictograph = c >= 0x1F000 || (c >= 0x2190 && c <= 0x2BFF) || c == 0x00A9 || c == 0x00AE;
            emoji = isEmojiByDefault(c);
        }
        // A joiner also joins letters of the Indic scripts; it makes a sequence only after a pictograph.
        if (c == emojiSelector || c == keycap || isSkinTone(c) || isRegionalIndicator(c) || isTag(c) ||
            (c == joiner && pictograph))
            emoji = true;
        first = false;
    }
    // An empty cluster ends here as text, as does a lone digit; a digit followed by U+20E3 is
    // emoji.
    return emoji ? Presentation::emoji : Presentation::text;
}
