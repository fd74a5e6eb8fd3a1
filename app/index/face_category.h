#pragma once

#include "typeface_category.h"

#include <QString>

struct FT_FaceRec_;

// Reads what kind of typeface an open face is: from its OS/2 family class and PANOSE numbers where the maker
// set them, else from its glyphs (feet at the baseline of "I", the stroke contrast of "o"). Any thread; the
// face is left at a pixel size of its own.
namespace FaceCategory {

struct Declared {
    // OS/2 sFamilyClass (class in the high byte, subclass in the low one); 0 when unset.
    int familyClass = 0;
    // The ten PANOSE digits; all 0 when unset.
    unsigned char panose[10] = {};
    bool monospace = false;
    // Letters A-Z and a-z the character map has, and the most letters it has of any other script.
    int latinLetters = 0;
    int otherScriptLetters = 0;
    // Whether the face's only character map is the Microsoft Symbol one.
    bool symbolEncoded = false;
};

TypefaceCategory read(FT_FaceRec_* face, const Declared& declared);

// The feet and contrast measured from a face's glyphs, for the faces that declare nothing.
struct Measured {
    bool hasFeet = false;
    // The thinnest stroke of "o" over its thickest, 0..1; 0 when not measured.
    double contrast = 0;
};
Measured measure(FT_FaceRec_* face);

} // namespace FaceCategory
