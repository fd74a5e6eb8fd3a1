/*
 * Turns a family name into a usable file path and saves a picture there as PNG or JPEG. The
 * functions are static and share no state; they meet in the path, whose suffix decides the
 * encoding, since write() takes no format and asks formatFor() instead. So a path must already
 * carry the wanted suffix, from withSuffix() or freePath() for instance, when it reaches write().
 */
#include "picture_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace {
constexpr int jpegQuality = 92;
// Long enough for any family name, short enough for any file system's name limit with a suffix.
constexpr int maxBaseLength = 120;
} // namespace

ExportOptions::Format PictureWriter::formatFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? ExportOptions::Format::jpeg
                                                                             : ExportOptions::Format::png;
}

QString PictureWriter::suffix(ExportOptions::Format format)
{
    return format == ExportOptions::Format::jpeg ? QStringLiteral("jpg") : QStringLiteral("png");
}

QString PictureWriter::withSuffix(const QString& path, ExportOptions::Format format)
{
    // A known suffix wins over the format: "A.jpg" with png stays "A.jpg" and is later written as
    // JPEG. An unknown one counts as part of the name, so "Sans 1.5" becomes "Sans 1.5.png".
    const QString current = QFileInfo(path).suffix().toLower();
    if (current == QLatin1String("png") || current == QLatin1String("jpg") ||
        current == QLatin1String("jpeg"))
        return path;
    return path + QLatin1Char('.') + suffix(format);
}

QString PictureWriter::safeFileName(const QString& family)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    QString name;
    for (const QChar c : family)
        name += reserved.contains(c) || c.category() == QChar::Other_Control ? QLatin1Char('_') : c;
    name = name.trimmed();
    // Windows drops trailing dots and spaces, and a name of dots alone means a folder.
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    name = name.left(maxBaseLength);
    // Reached by names made of nothing but spaces and dots.
    if (name.isEmpty())
        return QStringLiteral("_");
    // Windows' device names cannot be file names, whatever their suffix.
    static const QStringList devices{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                     QStringLiteral("NUL")};
    // "con" becomes "con_" and "Lpt1" becomes "Lpt1_", while "COM10" is five characters long and
    // stays.
    const QString upper = name.toUpper();
    if (devices.contains(upper) ||
        ((upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT"))) &&
         upper.size() == 4 && upper.at(3).isDigit()))
        name += QLatin1Char('_');
    return name;
}

QString PictureWriter::freePath(const QString& folder, const QString& base, const QString& suffix)
{
    const QDir dir(folder);
    QString path = dir.filePath(base + QLatin1Char('.') + suffix);
    // Only looks and creates nothing: the same call gives the same path until a file is written
    // there.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).%3").arg(base).arg(n).arg(suffix));
    return path;
}

bool PictureWriter::write(const QImage& image, const QString& path, QString* error)
{
    QSaveFile file(path);
    // error must not be null: each failing path writes to it, while success leaves it alone.
    if (image.isNull()) {
        *error = QStringLiteral("there is no picture to save");
        return false;
    }
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const bool jpeg = formatFor(path) == ExportOptions::Format::jpeg;
    QImageWriter writer(&file, jpeg ? "jpeg" : "png");
    if (jpeg)
        writer.setQuality(jpegQuality);
    if (!writer.write(image)) {
        *error = writer.errorString();
        file.cancelWriting();
        return false;
    }
    // The target changes only here; until commit() an existing file of that name keeps its
    // content.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
