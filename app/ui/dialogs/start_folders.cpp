/*
 * Remembers one folder for images and one for fonts, in memory only. The folder is checked again
 * at each request, so one deleted since the last pick is passed over.
 */
#include "start_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString StartFolders::folder(Kind kind) const
{
    const QString& last = kind == Kind::images ? m_images : m_fonts;
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    if (kind == Kind::images) {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
            return pictures;
    }
    return QDir::homePath();
}

void StartFolders::picked(Kind kind, const QString& path)
{
    if (path.isEmpty())
        return;
    // Picking "/p/a.png" stores "/p", while picking the folder "/p" stores "/p" itself.
    const QFileInfo info(path);
    (kind == Kind::images ? m_images : m_fonts) =
        info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}
