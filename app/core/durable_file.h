#pragma once

#include <QByteArray>
#include <QString>

class QLoggingCategory;

namespace DurableFile {
// Writes a whole file so that it is either the new bytes or left as it was: through QSaveFile, unbuffered,
// synced to disk before the rename. Returns why it failed, empty on success. The folder must exist.
QString write(const QString& path, const QByteArray& bytes);

// Moves a file that could not be read out of the way, as "<path>.unreadable" (then ".unreadable-2"...), so
// the next save does not destroy it. Renaming needs no read access, so this works for an unreadable or huge
// file too. Logs one line in the category, naming the file as what ("favourites file").
void keepAside(const QString& path, const QLoggingCategory& (*category)(), const QString& what);
} // namespace DurableFile
