#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file so that it is either the new bytes or left as it was: through QSaveFile, unbuffered,
// synced to disk before the rename. Returns why it failed, empty on success. The folder must exist.
namespace DurableFile {
QString write(const QString& path, const QByteArray& bytes);
}
