#pragma once

#include "fontconfig_handles.h"

#include <QList>

// The interface's faces as Qt's font database gets them: read into memory and given as data, never by path
// (FreeType maps a file it opens by path, and a file changed in place under it ends the program). Also
// defines FontConfiguration's functions that give Qt faces: addInterfaceFonts, and those for text in other
// scripts (lackedCharacters, readFacesWriting, addExtraFaces), which it keeps track of for the process.
class InterfaceFontData final {
public:
    // Reads the faces' files and makes the current configuration one without any font, so that Qt's
    // database and its fallback reach no face by path: the interface's faces reach it as data
    // (FontConfiguration::addInterfaceFonts).
    static bool useOnly(const QList<FcPattern*>& patterns);
};
