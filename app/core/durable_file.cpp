#include "durable_file.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

QString DurableFile::write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered: QSaveFile (Qt 6.4) renames even when the flush inside commit() fails, which on a full
    // disk replaced the file with an empty one. A failed write() here makes commit() discard the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (file.write(bytes) != bytes.size())
        return file.errorString();
#ifdef Q_OS_UNIX
    // Some file systems report a full disk only when the data reaches it; commit() ignores that error.
    if (::fsync(file.handle()) != 0) {
        const QString error = QString::fromLocal8Bit(strerror(errno));
        file.cancelWriting();
        return error;
    }
#endif
    if (!file.commit())
        return file.errorString();
    return {};
}
