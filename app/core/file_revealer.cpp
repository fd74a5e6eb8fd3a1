/*
 * Tries the platform's own way of selecting a file first, and falls back to opening the folder
 * that holds it. The preprocessor leaves at most one of the selecting branches in a build; with
 * none, the fallback is all that runs. True means that a process started, a file manager replied
 * or the folder's URL was accepted, not that the file was seen selected.
 */
#include "file_revealer.h"

#include "base/logging.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#ifdef GLYPHORA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif

namespace {

bool openFolder(const QString& filePath)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

} // namespace

bool FileRevealer::reveal(const QString& filePath)
{
    // Made absolute because another process resolves the path, and its working directory may
    // differ.
    const QString file = QFileInfo(filePath).absoluteFilePath();
#if defined(Q_OS_WIN)
    // Explorer takes "/select," and the path as two arguments.
    if (QProcess::startDetached(QStringLiteral("explorer.exe"),
                                {QStringLiteral("/select,"), QDir::toNativeSeparators(file)}))
        return true;
#elif defined(Q_OS_MACOS)
    if (QProcess::startDetached(QStringLiteral("open"), {QStringLiteral("-R"), file}))
        return true;
#elif defined(GLYPHORA_HAVE_DBUS)
    // The freedesktop file manager interface selects the file; desktops without it only open the folder.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs, not plain paths, then a startup id.
    call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
    // Blocks the caller for up to 3000 ms; a timeout arrives as an error reply and leads to the
    // folder fallback.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    qCDebug(lcWorkspace).noquote() << "No file manager selected the file:" << reply.errorMessage();
#endif
    return openFolder(file);
}
