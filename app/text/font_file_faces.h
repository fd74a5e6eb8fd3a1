#pragma once

#include <QList>
#include <QString>

// The faces a font file holds: one for a plain font file, each of its faces for a collection (".ttc",
// ".otc"). Reads the name tables only. Safe to call from any thread at once.
class FontFileFaces final {
public:
    struct Face {
        int index = 0;
        // The family and style the face declares.
        QString family;
        QString style;
    };

    // The faces in the file's order; none when the file cannot be opened as a font.
    static QList<Face> read(const QString& filePath);
};
