#include "font_index.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent>

#include <atomic>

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
    const std::function<Entry(const QString&)> index = [&cached, stop](const QString& path) {
        if (stop && stop->load())
            return Entry{path, {}, false};
        const QFileInfo info(path);
        if (const QList<FaceFacts>* kept =
                FontIndexCache::lookUp(cached, path, info.size(), info.lastModified().toMSecsSinceEpoch()))
            return Entry{path, *kept, false};
        return Entry{path, FaceFacts::readFile(path), true};
    };
    const QList<Entry> entries = pool ? QtConcurrent::blockingMapped<QList<Entry>>(pool, files, index)
                                      : QtConcurrent::blockingMapped<QList<Entry>>(files, index);
    Built built;
    FaceFacts::Sharing sharing;
    built.faces.reserve(entries.size());
    for (const Entry& entry : entries) {
        QList<FaceFacts> faces = entry.faces;
        for (FaceFacts& face : faces)
            sharing.share(face);
        built.faces.append(faces);
        built.files.insert(entry.path, std::move(faces));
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
        // The build's own task waits on this pool for the files it hands out: one thread more than the
        // readers, or on two cores the only thread would wait for itself.
        m_pool->setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1) + 1);
        m_pool->setThreadPriority(QThread::LowPriority);
    }
    m_watcher->setFuture(QtConcurrent::run(m_pool.get(), [files, cacheFile, pool = m_pool.get(),
                                                          stop = m_stop] {
        Built built =
            buildNow(files, cacheFile.isEmpty() ? FontIndexCache::Files() : FontIndexCache::load(cacheFile),
                     pool, stop.get());
        // A stopped build holds only part of the files: the cache keeps what it had.
        if (!cacheFile.isEmpty() && built.filesRead > 0 && !stop->load())
            FontIndexCache::save(cacheFile, built.files);
        return built;
    }));
}
