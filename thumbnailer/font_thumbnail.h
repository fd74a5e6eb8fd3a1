#pragma once

#include <QImage>
#include <QString>

// The picture a file manager shows for a font file: "Aa" and the family name, both in the font itself (a
// collection's first face), dark on white, drawn by the text engine.
class FontThumbnail final {
public:
    // Largest accepted sizes: a thumbnail of more pixels than this is never asked for, and a font file
    // larger than this is no font worth reading in a file manager's time.
    static constexpr int maxSize = 2048;
    static constexpr qint64 maxFileBytes = 128LL * 1024 * 1024;

    // Whether the bytes open like a font file: TrueType, OpenType, a collection or a web font.
    static bool hasFontSignature(const QByteArray& head);
    // The path an argument names: a local path, or a file:// URI decoded; empty for any other URI.
    static QString localPath(const QString& argument);
    // The thumbnail, at most size × size pixels; null with *error set when the file cannot be drawn.
    static QImage draw(const QString& path, int size, QString* error);
};
