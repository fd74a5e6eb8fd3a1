#include "font_index.h"

#include "text/heap_trim.h"
#include "text/thread_priority.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent>

#include <atomic>
#include <mutex>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
// The least priority a thread can have: the index is read while nothing else wants the processor.
constexpr int backgroundNiceness = 19;

// The faces kept for the file when it has not changed since. QFileInfo's modification time goes through the
// local time zone and back, which at 100,000 files took most of a start's reading of the index.
const QList<FaceFacts>* lookUpUnchanged(const FontIndexCache::Files& cached, const QString& path)
{
    if (cached.isEmpty())
        return nullptr;
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return nullptr;
    const qint64 modified = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    return FontIndexCache::lookUp(cached, path, qint64(status.st_size), modified);
#else
    const QFileInfo info(path);
    return FontIndexCache::lookUp(cached, path, info.size(), info.lastModified().toMSecsSinceEpoch());
#endif
}

} // namespace

FontIndex::FontIndex(QString cacheFile, QObject* parent) : QObject(parent), m_cacheFile(std::move(cacheFile))
{}

FontIndex::~FontIndex()
{
    // A build under way skips its unread files and ends on the pool; its result is dropped with the watcher.
    if (m_stop)
        m_stop->store(true);
    if (m_watcher)
        m_watcher->disconnect(this);
}

QString FontIndex::defaultCacheFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("glyphora/font-index"));
}

FontIndex::Built FontIndex::buildNow(const QStringList& files, const FontIndexCache::Files& cached,
                                     QThreadPool* pool, const std::atomic_bool* stop)
{
    struct Entry {
        QString path;
        QList<FaceFacts> faces;
        bool read = false;
    };
    // Each file's faces share their texts and lists with those read before as soon as they are read: held
    // unshared until the end, the copies (a licence text of kilobytes in nearly every face) came to several
    // times the finished index.
    std::mutex sharingMutex;
    FaceFacts::Sharing sharing;
    const std::function<Entry(const QString&)> index = [&cached, &sharing, &sharingMutex, pool,
                                                        stop](const QString& path) {
        if (stop && stop->load())
            return Entry{path, {}, false};
        if (const QList<FaceFacts>* kept = lookUpUnchanged(cached, path))
            return Entry{path, *kept, false};
        // A build in the background gives way to every other thread, the window's and the card texts'.
        if (pool)
            ThreadPriority::lowerCurrent(backgroundNiceness);
        QList<FaceFacts> faces = FaceFacts::readFile(path);
        const std::lock_guard lock(sharingMutex);
        for (FaceFacts& face : faces)
            sharing.share(face);
        return Entry{path, std::move(faces), true};
    };
    const QList<Entry> entries = pool ? QtConcurrent::blockingMapped<QList<Entry>>(pool, files, index)
                                      : QtConcurrent::blockingMapped<QList<Entry>>(files, index);
    Built built;
    built.faces.reserve(entries.size());
    for (const Entry& entry : entries) {
        built.faces.append(entry.faces);
        built.files.insert(entry.path, entry.faces);
        built.filesRead += entry.read;
    }
    shareFamilyCategories(built.faces);
    return built;
}

void FontIndex::shareFamilyCategories(QList<FaceFacts>& faces)
{
    // How far a face is from the family's regular upright style.
    const auto distance = [](const FaceFacts& face) {
        return (face.italic ? 10000 : 0) + std::abs(face.weight - 400) + 50 * std::abs(face.width - 5);
    };
    QHash<QString, const FaceFacts*> regular;
    for (const FaceFacts& face : std::as_const(faces)) {
        if (!face.isReadable())
            continue;
        const FaceFacts*& best = regular[face.family];
        if (!best || distance(face) < distance(*best))
            best = &face;
    }
    QHash<QString, TypefaceCategory> categories;
    for (auto it = regular.cbegin(); it != regular.cend(); ++it)
        categories.insert(it.key(), it.value()->category);
    for (FaceFacts& face : faces) {
        if (face.isReadable())
            face.category = categories.value(face.family, face.category);
    }
}

void FontIndex::build(const QStringList& files)
{
    const quint64 generation = ++m_generation;
    m_complete = false;
    if (m_watcher)
        m_watcher->disconnect(this);
    m_watcher = new QFutureWatcher<Built>(this);
    // Also a superseded build's watcher, disconnected from this index, goes once its build ends.
    connect(m_watcher, &QFutureWatcherBase::finished, m_watcher, &QObject::deleteLater);
    connect(m_watcher, &QFutureWatcherBase::finished, this, [this, generation, watcher = m_watcher] {
        if (generation != m_generation)
            return;
        m_watcher = nullptr;
        Built built = watcher->result();
        m_faces = std::move(built.faces);
        m_filesRead = built.filesRead;
        m_complete = true;
        emit finished();
    });
    if (m_stop)
        m_stop->store(true);
    m_stop = std::make_shared<std::atomic_bool>(false);
    const QString cacheFile = m_cacheFile;
    if (!m_pool) {
        m_pool = std::make_unique<QThreadPool>();
        m_pool->setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
        m_pool->setThreadPriority(QThread::LowPriority);
        // A build waits for the files it hands to the readers without reading any itself, so builds run
        // on a thread of their own: two builds in the readers' pool (one superseded, still ending) would
        // fill it on two cores and wait on each other for ever. One at a time, since a superseded build
        // ends as soon as its readers see it stopped.
        m_buildPool = std::make_unique<QThreadPool>();
        m_buildPool->setMaxThreadCount(1);
        m_buildPool->setThreadPriority(QThread::LowPriority);
    }
    m_watcher->setFuture(QtConcurrent::run(m_buildPool.get(), [files, cacheFile, pool = m_pool.get(),
                                                               stop = m_stop] {
        // Reading the cache back and looking at every file is the index's work too: it gives way to the
        // first screen's.
        ThreadPriority::lowerCurrent(backgroundNiceness);
        Built built =
            buildNow(files, cacheFile.isEmpty() ? FontIndexCache::Files() : FontIndexCache::load(cacheFile),
                     pool, stop.get());
        // A stopped build holds only part of the files: the cache keeps what it had.
        if (!cacheFile.isEmpty() && built.filesRead > 0 && !stop->load())
            FontIndexCache::save(cacheFile, built.files);
        // The index keeps the faces alone. The files' table goes here rather than on the UI thread, and the
        // memory it and the cache read back took is handed back: at 100,000 fonts the heaps would keep
        // a hundred megabytes and more of it free.
        built.files = {};
        HeapTrim::returnFreeMemory();
        return built;
    }));
}
