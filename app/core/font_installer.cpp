/*
 * Puts a font file into the current user's fonts. install() hands the file to the registration
 * kept by setPlatformInstall() when there is one, and otherwise copies it into userFontFolder().
 * Both ways report through one string, where empty means success, and the outcome is logged either
 * way.
 */
#include "font_installer.h"

#include "base/logging.h"
#include "durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

FontInstaller::PlatformInstall& platformInstall()
{
    // Empty until setPlatformInstall() fills it, and install() takes an empty function as no
    // registration.
    static FontInstaller::PlatformInstall install;
    return install;
}

} // namespace

QString FontInstaller::userFontFolder()
{
#if defined(Q_OS_WIN)
    return qEnvironmentVariable("LOCALAPPDATA") + QStringLiteral("\\Microsoft\\Windows\\Fonts");
#elif defined(Q_OS_MACOS)
    return QDir::homePath() + QStringLiteral("/Library/Fonts");
#else
    // $XDG_DATA_HOME, or ~/.local/share without it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/fonts");
#endif
}

QString FontInstaller::targetPath(const QString& file, const QString& folder)
{
    // Only the last part of the path is kept: "/tmp/pack/Inter.ttf" lands as "Inter.ttf". Files of
    // the same name from different folders therefore share one target.
    return QDir(folder).filePath(QFileInfo(file).fileName());
}

bool FontInstaller::isInstalled(const QString& file, const QString& folder)
{
    return QFileInfo::exists(targetPath(file, folder));
}

QString FontInstaller::copyInto(const QString& file, const QString& folder)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    const QByteArray bytes = source.readAll();
    // readAll() returns what it got even when reading breaks off, so without this check a
    // truncated font could be installed.
    if (source.error() != QFileDevice::NoError)
        return source.errorString();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make the folder %1").arg(folder);
    // A temporary file beside the target, synced and then renamed over it.
    return DurableFile::write(targetPath(file, folder), bytes);
}

QString FontInstaller::install(const QString& file)
{
    QString error;
    if (const PlatformInstall& install = platformInstall()) {
        // A failure without a message would otherwise read as success below.
        if (!install(file, &error) && error.isEmpty())
            error = QStringLiteral("unknown error");
    } else {
        error = copyInto(file, userFontFolder());
    }
    if (error.isEmpty())
        qCInfo(lcFonts).noquote() << "Installed" << file;
    else
        qCWarning(lcFonts).noquote() << "Could not install" << file << ":" << error;
    return error;
}

void FontInstaller::setPlatformInstall(PlatformInstall install)
{
    platformInstall() = std::move(install);
}
