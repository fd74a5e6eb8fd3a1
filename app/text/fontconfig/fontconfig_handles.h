/*
 * Ties the release of fontconfig objects to scope, and copies a pattern's file, index and first
 * family name into Qt values that outlive the pattern.
 */
#pragma once

#include "text/font_configuration.h"

#include <QFile>

#include <fontconfig/fontconfig.h>

#include <memory>

// Owning handles for fontconfig's objects, and what a face's pattern names.
struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

// Drops one reference, so a set borrowed from a pattern must go through FcCharSetCopy before a
// CharSet holds it.
struct CharSetDeleter {
    void operator()(FcCharSet* characters) const { FcCharSetDestroy(characters); }
};
using CharSet = std::unique_ptr<FcCharSet, CharSetDeleter>;

struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

inline FontConfiguration::Face faceOf(FcPattern* pattern)
{
    FontConfiguration::Face face;
    FcChar8* file = nullptr;
    // The pattern keeps ownership of the string; without a file the face stays default, which
    // callers recognise by its empty file name.
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch) {
        face.file = QFile::decodeName(reinterpret_cast<const char*>(file));
        FcPatternGetInteger(pattern, FC_INDEX, 0, &face.index);
    }
    return face;
}

inline QString familyOf(FcPattern* pattern)
{
    FcChar8* family = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(family));
}
