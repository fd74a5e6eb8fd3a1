#include "font_change_watcher.h"

#include "base/logging.h"

#include <QDir>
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
    connect(m_settle, &QTimer::timeout, this, [this] {
        qCDebug(lcFonts) << "Installed fonts changed; reloading the font list";
        emit fontsChanged();
    });

#ifdef Q_OS_WIN
    Q_UNUSED(folders);
    m_messageFilter = std::make_unique<MessageFilter>(this);
    QCoreApplication::instance()->installNativeEventFilter(m_messageFilter.get());
#else
    QStringList existing;
    for (const QString& folder : folders) {
        if (QDir(folder).exists())
            existing << folder;
    }
    m_folders = new QFileSystemWatcher(this);
    if (!existing.isEmpty()) {
        const QStringList failed = m_folders->addPaths(existing);
        if (!failed.isEmpty())
            qCDebug(lcFonts) << "Font folders not watched for changes:" << failed;
    }
    // A folder's entries changed: a font copied in, removed or renamed.
    connect(m_folders, &QFileSystemWatcher::directoryChanged, this, &FontChangeWatcher::noteChange);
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
    return m_folders ? m_folders->directories() : QStringList();
}

void FontChangeWatcher::noteChange()
{
    // Restarting the timer on every change is what folds a burst into one report.
    m_settle->start();
}
