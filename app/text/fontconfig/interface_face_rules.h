#pragma once

#include <QList>
#include <QString>

#include <array>

struct _FcPattern;

// What makes an installed face fit to set the interface's text in, read from fontconfig's description of it
// (Linux and the BSDs). fontconfig's first match for sans-serif is not always such a face: on a font set
// without the family its rules prefer it can be a dingbats face, a condensed extra-light one or a
// monospaced CJK one, and the interface would be drawn in it.
class InterfaceFaceRules final {
public:
    // Whether a face writes Latin text in real letters: not symbol-encoded (whose letters are pictures, as
    // in a dingbats face), every basic Latin letter in its character map, and English among the languages
    // fontconfig finds it writes (which a face with letters only in a symbol block lacks).
    static bool writesLatin(_FcPattern* pattern);
    // Whether the face's glyphs for the basic Latin letters are letters, as their glyph names tell where the
    // face names its glyphs: a dingbats face can map the letters to its pictures in a Unicode character map
    // and claim English.
    static bool drawsLetters(const QString& file, int index);
    // Whether a face's character map has every character wanted.
    static bool writesAll(_FcPattern* pattern, const QList<char32_t>& wanted);

    // How far a face is from what the interface's text is set in, compared in this order, lowest best:
    // proportional (fontconfig's sans-serif for Japanese is often a monospaced face), upright, of normal
    // width, a face of its own rather than a variable one, of the weight asked.
    using Distance = std::array<double, 5>;
    static Distance distance(_FcPattern* pattern, double weight);
    // A face that writes Latin and is proportional, upright, of normal width and of a regular weight (from
    // Book to Medium) whose glyphs are letters: no other face is nearer for the interface's regular text.
    static bool isPlainText(_FcPattern* pattern);
};
