#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QFileSystemWatcher;
class QTimer;

// Reports that the set of installed fonts changed while the application runs. On Windows the system says
// so with WM_FONTCHANGE; elsewhere the font folders themselves are watched. A burst of changes (an
// installer copying a family's dozen files) is reported once, when the folders have been quiet for the
// settle time.
class FontChangeWatcher final : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultSettleMs = 500;

    // folders: the folders the font list is read from (FontManager::platformFontFolders()); folders that
    // do not exist are left out. Not used on Windows, where the system's message covers every folder.
    explicit FontChangeWatcher(const QStringList& folders, QObject* parent = nullptr,
                               int settleMs = defaultSettleMs);
    ~FontChangeWatcher() override;

    QStringList watchedFolders() const;

signals:
    void fontsChanged();

private:
    void noteChange();

    QTimer* m_settle;
    QFileSystemWatcher* m_folders = nullptr;
#ifdef Q_OS_WIN
    class MessageFilter;
    std::unique_ptr<MessageFilter> m_messageFilter;
#endif
};
