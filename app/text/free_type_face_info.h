#pragma once

#include <QString>

struct FT_FaceRec_;

// What an open FreeType face declares about itself, read the same way wherever a face is opened.
struct FreeTypeFaceInfo {
    QString family;
    QString style;
    bool italic = false;
    // The OS/2 weight class, 1..1000 (400 regular, 700 bold); from the style flags when the table lacks it.
    int weight = 400;

    static FreeTypeFaceInfo read(FT_FaceRec_* face);
};
