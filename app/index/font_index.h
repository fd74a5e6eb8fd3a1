#pragma once

#include "face_facts.h"
#include "font_index_cache.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <memory>

// What every installed and opened face is, read from the fonts themselves: built off the UI thread, from
// the cache on disk for the files that did not change and by reading the others, then kept on disk for the
// next start. Lives on the thread that uses it; the faces are read on Qt's thread pool.
class FontIndex final : public QObject {
    Q_OBJECT
public:
    // cacheFile: where the index is kept between starts; empty keeps nothing.
    explicit FontIndex(QString cacheFile, QObject* parent = nullptr);
    ~FontIndex() override;

    // The index file in the user's cache folder.
    static QString defaultCacheFile();

    // Indexes these files (installed and opened, in any order), replacing what was indexed; a build under
    // way for other files is dropped. finished follows, also when nothing needed reading.
    void build(const QStringList& files);
    bool isComplete() const { return m_complete; }
    // Every face of the files of the last finished build, in the files' order.
    const QList<FaceFacts>& faces() const { return m_faces; }
    // How many files of the last build were read rather than taken from the cache.
    int filesRead() const { return m_filesRead; }

    // The same, at once, on the calling thread (reading in parallel on Qt's thread pool): for `--list`.
    struct Built {
        QList<FaceFacts> faces;
        FontIndexCache::Files files;
        int filesRead = 0;
    };
    // pool: where the files are read, its threads lowered to the least priority as they read (a build in
    // the background); none is Qt's global pool, at its own priority. Once *stop is set, the files not read
    // yet are left out (a build nobody waits for any more).
    static Built buildNow(const QStringList& files, const FontIndexCache::Files& cached,
                          QThreadPool* pool = nullptr, const std::atomic_bool* stop = nullptr);

    // Gives every face of a typographic family the category of its regular upright face: the slanted and
    // heavy styles of a serif family often lose the feet a measurement looks for.
    static void shareFamilyCategories(QList<FaceFacts>& faces);

signals:
    void finished();

private:
    QString m_cacheFile;
    QList<FaceFacts> m_faces;
    bool m_complete = false;
    int m_filesRead = 0;
    quint64 m_generation = 0;
    QFutureWatcher<Built>* m_watcher = nullptr;
    // Reads in the background on low-priority threads of its own, one fewer than the cores: the faces the
    // cards are drawn with are prepared on Qt's global pool, which a build must not fill.
    std::unique_ptr<QThreadPool> m_pool;
    // Where the builds themselves wait for the readers; after m_pool, so that it is gone first.
    std::unique_ptr<QThreadPool> m_buildPool;
    // Set when the build under way is superseded or its index goes away: its unread files are skipped, so
    // closing the window does not wait for a first build to end.
    std::shared_ptr<std::atomic_bool> m_stop;
};
