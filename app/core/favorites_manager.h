#pragma once

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <optional>

class DocumentsFolder;
class QJsonArray;

// The favourite families, in the order they were marked, kept in favorites.json in the documents folder
// and restored from it at start. One per process, but other processes (windows) may share the file: each
// toggle is saved as that one change to the file as it is then, under a lock beside it.
class FavoritesManager final {
public:
    static FavoritesManager& instance();

    // A manager over the given documents folder (tests); the instance uses the platform's.
    explicit FavoritesManager(const DocumentsFolder* documentsFolder);
    ~FavoritesManager();

    bool isFavorite(const QString& family) const;
    // The set as this window knows it: the file as of the last save, with the toggles not yet saved.
    QStringList favorites() const;

    // Marks or unmarks at once and saves that one change to the file as it is then. The future ends with
    // true once the file holds this toggle (or a later toggle's save, queued behind, will take it along),
    // with false once the save failed and was logged: the toggle then stays pending and goes with the
    // next save.
    QFuture<bool> toggleFavorite(const QString& family);

    // The favourites that occur in fonts, in marking order, then the other families in list order.
    QStringList sortByFavorites(const QStringList& fonts) const;

    // Blocks until every queued save has finished.
    void waitForSaves();

    // True, once, when the file read at start held entries that are not names and were left out.
    bool takeDroppedEntriesNotice();

    static QString fileName() { return QStringLiteral("favorites.json"); }

    // The file's bytes for a set: a compact JSON array, non-ASCII text written directly as UTF-8.
    static QByteArray encodeFavorites(const QStringList& favorites);
    // The names a favourites file holds, in order, each once; entries that are not strings are skipped (a
    // save writes them back where they stood), and so are strings that are not valid Unicode (bytes that
    // are not UTF-8, lone surrogates), which also set *dropped. Nothing, with *error set, when the bytes are
    // not a JSON array.
    static std::optional<QStringList> parseFavorites(const QByteArray& bytes, QString* error,
                                                     bool* dropped = nullptr);

private:
    struct Change {
        QString family;
        bool add;
    };

    static QStringList applied(const QList<Change>& changes, QStringList names);
    static QJsonArray applied(const QList<Change>& changes, QJsonArray entries);

    QString documentsPath(QString* error) const;
    void restore();
    QFuture<bool> queueSave();
    bool save();

    const DocumentsFolder* m_documentsFolder;
    QThreadPool m_saver;
    // Guards m_favorites and m_pending, which the UI thread reads while a save updates them.
    mutable QMutex m_mutex;
    QStringList m_favorites;
    // Toggles not yet in the file, oldest first.
    QList<Change> m_pending;
    bool m_droppedEntriesNotice = false;
    std::atomic<quint64> m_generation{0};
    // Held through a whole save. The pool runs saves one at a time, but waiting on a save's future may
    // run it at once on the waiting thread, beside an older save still writing.
    QMutex m_saveMutex;
};
