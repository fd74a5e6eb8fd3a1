#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Font files that are copies of one another: faces with the same typographic family and style in more
// than one file, or files with the same bytes. Reads only the files whose size another file shares.
class DuplicateFinder final {
public:
    struct Face {
        QString file;
        QString family;
        QString style;
    };

    // Each group's files, sorted, each group once, groups sorted by their first file; a file in two groups
    // (a family copied under another name, and a byte-for-byte copy) joins them into one.
    static QList<QStringList> groups(const QList<Face>& faces);
};
