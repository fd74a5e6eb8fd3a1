#include "font_change_watcher.h"

#include "base/logging.h"
#include "font_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <qt_windows.h>

// The system broadcasts WM_FONTCHANGE to every top-level window after a font is added or removed.
class FontChangeWatcher::MessageFilter final : public QAbstractNativeEventFilter {
public:
    explicit MessageFilter(FontChangeWatcher* watcher) : m_watcher(watcher) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType == "windows_generic_MSG" && static_cast<const MSG*>(message)->message == WM_FONTCHANGE)
            m_watcher->noteChange();
        // The message goes on to Qt and the default processing.
        return false;
    }

private:
    FontChangeWatcher* m_watcher;
};
#endif

FontChangeWatcher::FontChangeWatcher(const QStringList& folders, QObject* parent, int settleMs)
    : QObject(parent), m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(settleMs);
    connect(m_settle, &QTimer::timeout, this, &FontChangeWatcher::settled);

#ifdef Q_OS_WIN
    Q_UNUSED(folders);
    m_messageFilter = std::make_unique<MessageFilter>(this);
    QCoreApplication::instance()->installNativeEventFilter(m_messageFilter.get());
#else
    m_configured = folders;
    m_folders = new QFileSystemWatcher(this);
    updateWatchedFolders();
    connect(m_folders, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
        // A font folder's entries changed: a font copied in, removed or renamed, or a subfolder. Elsewhere
        // only a font folder appearing counts, which updateWatchedFolders() finds.
        m_fontFolderChanged |= m_fontFolders.contains(folder);
        noteChange();
    });
    connect(m_folders, &QFileSystemWatcher::fileChanged, this, [this] {
        m_fontFolderChanged = true;
        noteChange();
    });
#endif
}

FontChangeWatcher::~FontChangeWatcher()
{
#ifdef Q_OS_WIN
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_messageFilter.get());
#endif
}

QStringList FontChangeWatcher::watchedFolders() const
{
    QStringList folders = m_folders ? m_folders->directories() : QStringList();
    folders.sort();
    return folders;
}

void FontChangeWatcher::watchFiles(const QStringList& files)
{
    if (!m_folders || files == m_files)
        return;
    m_files = files;
    QSet<QString> wanted;
    for (const QString& file : files) {
        // Only plain files: a folder named like a font is watched as a folder already.
        if (QFileInfo(file).isFile())
            wanted.insert(file);
    }
    QStringList gone;
    const QStringList watched = m_folders->files();
    for (const QString& file : watched) {
        if (!wanted.remove(file))
            gone.append(file);
    }
    if (!gone.isEmpty())
        m_folders->removePaths(gone);
    if (!wanted.isEmpty()) {
        const QStringList failed = m_folders->addPaths(wanted.values());
        if (!failed.isEmpty())
            qCDebug(lcFonts) << "Font files not watched for changes:" << failed;
    }
}

void FontChangeWatcher::settled()
{
    // On Windows only the system's message starts the timer.
    bool fontsMayHaveChanged = !m_folders || m_fontFolderChanged;
    if (m_folders && updateWatchedFolders())
        fontsMayHaveChanged = true;
    m_fontFolderChanged = false;
    if (!fontsMayHaveChanged)
        return;
    qCDebug(lcFonts) << "Installed fonts changed; reloading the font list";
    emit fontsChanged();
}

bool FontChangeWatcher::updateWatchedFolders()
{
    const QStringList tree = FontManager::folderTree(m_configured);
    const QSet<QString> fontFolders(tree.begin(), tree.end());
    QSet<QString> wanted = fontFolders;
    for (const QString& folder : std::as_const(m_configured)) {
        if (QFileInfo(folder).isDir())
            continue;
        // The nearest folder above that exists: its entries change when the path to the font folder grows.
        QString path = QFileInfo(folder).absolutePath();
        while (!QFileInfo(path).isDir() && path != QDir::rootPath())
            path = QFileInfo(path).absolutePath();
        wanted.insert(QDir::cleanPath(path));
    }

    const QStringList watched = m_folders->directories();
    QStringList gone;
    for (const QString& folder : watched) {
        if (!wanted.contains(folder))
            gone.append(folder);
    }
    if (!gone.isEmpty())
        m_folders->removePaths(gone);
    const QSet<QString> kept(watched.begin(), watched.end());
    QStringList added;
    for (const QString& folder : std::as_const(wanted)) {
        if (!kept.contains(folder))
            added.append(folder);
    }
    if (!added.isEmpty()) {
        const QStringList failed = m_folders->addPaths(added);
        if (!failed.isEmpty())
            qCDebug(lcFonts) << "Font folders not watched for changes:" << failed;
    }
    const bool changed = fontFolders != m_fontFolders;
    m_fontFolders = fontFolders;
    return changed;
}

void FontChangeWatcher::noteChange()
{
    // Restarting the timer on every change is what folds a burst into one report.
    m_settle->start();
}
