#pragma once

#include "models/export_options.h"

#include <QString>

class QImage;

// Saves exported pictures: the format a file name asks for, file names made from family names, and the
// write itself, which leaves either the whole file or nothing.
class PictureWriter final {
public:
    // JPEG for .jpg and .jpeg, PNG for anything else.
    static ExportOptions::Format formatFor(const QString& path);
    static QString suffix(ExportOptions::Format format);
    // The path with the format's suffix when it has neither .png nor .jpg/.jpeg.
    static QString withSuffix(const QString& path, ExportOptions::Format format);
    // A family name as a file name on every platform: no separators, reserved characters, control
    // characters, trailing dots or spaces, and never empty.
    static QString safeFileName(const QString& family);
    // folder/base.suffix, or the first of "base (2).suffix", "base (3).suffix"... that does not exist yet, so
    // no file is ever replaced.
    static QString freePath(const QString& folder, const QString& base, const QString& suffix);
    // Writes through a temporary file renamed into place. Returns false with *error set when the file
    // could not be written; the folder then holds nothing new.
    static bool write(const QImage& image, const QString& path, QString* error);
};
