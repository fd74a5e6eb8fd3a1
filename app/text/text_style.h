#pragma once

#include <QList>
#include <QString>

// The prepared style of one listed family: the font file its card is drawn from, and what that file
// declares about itself. The displayed name stays the file-derived family name.
struct TextStyle {
    // Another installed file of the declared family, in the same width and slant, that a sample text of
    // a different weight is drawn from.
    struct Face {
        QString filePath;
        int faceIndex = 0;
        int weight = 400;

        bool operator==(const Face&) const = default;
    };

    QString filePath;
    int faceIndex = 0;
    // The family, style and italic the file itself declares.
    QString declaredFamily;
    QString declaredStyle;
    bool italic = false;
    // The file's own weight class, 1..1000 (400 regular, 700 bold).
    int weight = 400;
    // The declared family's other weights; the file itself is not among them.
    QList<Face> otherWeights;

    bool operator==(const TextStyle&) const = default;
};
