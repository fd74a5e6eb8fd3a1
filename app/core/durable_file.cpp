#include "durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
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

void DurableFile::keepAside(const QString& path, const QLoggingCategory& (*category)(), const QString& what)
{
    QString copy = path + QStringLiteral(".unreadable");
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = path + QStringLiteral(".unreadable-%1").arg(n);
    if (QFile::rename(path, copy))
        qCWarning(category).noquote() << QStringLiteral("Kept the unreadable %1 as").arg(what) << copy;
    else
        qCWarning(category).noquote()
            << QStringLiteral("Could not keep a copy of the unreadable %1").arg(what) << path;
}
