#pragma once

#include <QString>

// The prepared style of one listed family: the font file its card is drawn from, and what that file
// declares about itself. The displayed name stays the file-derived family name.
struct TextStyle {
    QString filePath;
    int faceIndex = 0;
    // The family, style and italic the file itself declares.
    QString declaredFamily;
    QString declaredStyle;
    bool italic = false;
    // The file's own weight class, 1..1000 (400 regular, 700 bold).
    int weight = 400;

    bool operator==(const TextStyle&) const = default;
};
