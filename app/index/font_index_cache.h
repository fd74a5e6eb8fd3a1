#pragma once

#include "face_facts.h"

#include <QHash>
#include <QList>
#include <QString>

class QDataStream;

// The font index kept on disk between starts, in the cache folder: every file's faces, keyed by its path,
// valid while the file keeps its size and modification time. A file that cannot be read, or was written by
// another version, reads as empty: the index is then built anew, never trusted in part.
class FontIndexCache final {
public:
    using Files = QHash<QString, QList<FaceFacts>>;

    // The faces kept for path, if the file on disk still has the size and time they were read at.
    static const QList<FaceFacts>* lookUp(const Files& files, const QString& path, qint64 size,
                                          qint64 modified);

    static Files load(const QString& cacheFile);
    // Written whole and replaced at once; false (with a log line) when the folder cannot be written.
    static bool save(const QString& cacheFile, const Files& files);

private:
    class Tables;
    static void writeFace(QDataStream& out, Tables& tables, const FaceFacts& facts);
    static FaceFacts readFace(QDataStream& in, const Tables& tables, const QString& file);
};
