#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

class QFileSystemWatcher;
class QTimer;

// Reports that the set of installed fonts changed while the application runs. On Windows the system says
// so with WM_FONTCHANGE; elsewhere the font folders themselves are watched, with every subfolder, and a
// font folder that does not exist yet through the nearest folder above it that does, so a folder created
// later (a family unpacked into a new subfolder, the first font a user installs) is watched from then on. A
// burst of changes (an installer copying a family's dozen files) is reported once, when the folders have
// been quiet for the settle time.
class FontChangeWatcher final : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultSettleMs = 500;

    // folders: the folders the font list is read from (FontManager::platformFontFolders()). Not used on
    // Windows, where the system's message covers every folder.
    explicit FontChangeWatcher(const QStringList& folders, QObject* parent = nullptr,
                               int settleMs = defaultSettleMs);
    ~FontChangeWatcher() override;

    // Every folder watched, sorted: the font folders, their subfolders, and the folders above font folders
    // that do not exist yet.
    QStringList watchedFolders() const;

    // Also reports changes to these files, in place of the files given before: fonts that could not be read,
    // so that a copy completing in place (which changes no folder's entries) is seen. Not used on Windows.
    void watchFiles(const QStringList& files);

signals:
    void fontsChanged();

private:
    void noteChange();
    void settled();
    // Watches the font folders as they are now; returns true when the set of font folders changed.
    bool updateWatchedFolders();

    QTimer* m_settle;
    QFileSystemWatcher* m_folders = nullptr;
    QStringList m_configured;
    // The font folders watched, subfolders included; the other watched folders only lead to one.
    QSet<QString> m_fontFolders;
    bool m_fontFolderChanged = false;
    QStringList m_files;
#ifdef Q_OS_WIN
    class MessageFilter;
    std::unique_ptr<MessageFilter> m_messageFilter;
#endif
};
