#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

struct FT_FaceRec_;

// How a face looks, in a few hundred bytes: a fixed set of glyphs drawn small, scaled to the face's cap
// height, together with traits measured from them (weight, width, x-height, contrast, slant, serifs, the
// spread of advances). Two descriptors give a distance; near faces look alike. Computed locally from the
// glyphs, never fetched. Any thread.
struct FaceLikeness {
    // Which characters were drawn: faces are compared only with faces drawn from the same set.
    enum class Set : quint8 { none, latin, japanese };

    static constexpr int cell = 8;
    static constexpr int glyphCount = 13;

    Set set = Set::none;
    // glyphCount images of cell × cell coverage values, 0..255, row by row.
    QByteArray images;
    // Ink over the glyphs' boxes, 0..1: how heavy the face is.
    float weight = 0;
    // Mean advance of "n" and "o" over the cap height.
    float width = 0;
    float xHeight = 0;
    // The thinnest stroke of "o" over its thickest.
    float contrast = 0;
    // The lean of "l", as the run of its stem over its rise.
    float slant = 0;
    // Whether "n" stands on feet.
    float serifs = 0;
    // The spread of the advances of the drawn glyphs over their mean: 0 for a monospaced face.
    float advanceSpread = 0;

    bool operator==(const FaceLikeness&) const = default;
    bool isValid() const { return set != Set::none; }

    // The descriptor of a face; an invalid one when it writes neither set.
    static FaceLikeness describe(FT_FaceRec_* face);
    static FaceLikeness describe(const QString& filePath, int faceIndex);
    // How unlike two faces look, 0 for the same; infinite for faces of different sets.
    static double distance(const FaceLikeness& a, const FaceLikeness& b);
};
