#pragma once

#include <QFuture>
#include <QMutex>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <optional>

class DocumentsFolder;

// The favourite families, in the order they were marked, saved to favorites.json in the documents folder
// after every toggle and restored from it at start. One per process.
class FavoritesManager final {
public:
    static FavoritesManager& instance();

    // A manager over the given documents folder (tests); the instance uses the platform's.
    explicit FavoritesManager(const DocumentsFolder* documentsFolder);
    ~FavoritesManager();

    bool isFavorite(const QString& family) const;
    const QStringList& favorites() const { return m_favorites; }

    // Marks or unmarks at once; the future ends once the file holds this toggle's set (or the save failed
    // and was logged). Saves run one after another, so the file always ends with the latest set.
    QFuture<void> toggleFavorite(const QString& family);

    // The favourites that occur in fonts, in marking order, then the other families in list order.
    QStringList sortByFavorites(const QStringList& fonts) const;

    // Blocks until every queued save has finished.
    void waitForSaves();

    static QString fileName() { return QStringLiteral("favorites.json"); }

    // The file's bytes for a set: a compact JSON array, non-ASCII text written directly as UTF-8.
    static QByteArray encodeFavorites(const QStringList& favorites);
    // The names a favourites file holds, in order, each once; entries that are not strings, or are not
    // valid Unicode, are skipped. Nothing, with *error set, when the bytes are not a JSON array.
    static std::optional<QStringList> parseFavorites(const QByteArray& bytes, QString* error);

private:
    QString documentsPath(QString* error) const;
    void restore();
    void save(const QStringList& favorites, quint64 generation);

    const DocumentsFolder* m_documentsFolder;
    QStringList m_favorites;
    QThreadPool m_saver;
    std::atomic<quint64> m_generation{0};
    // Held through a whole save. The pool runs saves one at a time, but waiting on a save's future may
    // run it at once on the waiting thread, beside an older save still writing.
    QMutex m_saveMutex;
};
