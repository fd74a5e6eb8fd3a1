/*
 * Moves families from a waiting list through a single running batch to the prepared() signal.
 * startNext() takes a batch from the front, hands copies of what it needs to a pool thread and
 * leaves m_busy set until whenReady() delivers the results, after which it is called again for the
 * next batch. The pool job touches no member, which is why there is no lock. Paths are looked up
 * when a batch is formed, so addFiles() has to come before the families are set waiting.
 */
#include "style_preparation_queue.h"

#include "base/when_ready.h"
#include "text/thread_priority.h"

#include <QFileInfo>
#include <QtConcurrent>

#include <algorithm>

StylePreparationQueue::FileStamp StylePreparationQueue::FileStamp::of(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    return {file.size(), file.lastModified().toMSecsSinceEpoch()};
}

StylePreparationQueue::StylePreparationQueue(Preparer preparer, QObject* parent)
    : QObject(parent), m_preparer([preparer = std::move(preparer)](const QString& path, int, QString* error) {
          return preparer(path, error);
      })
{}

StylePreparationQueue::StylePreparationQueue(FacePreparer preparer, QObject* parent)
    : QObject(parent), m_preparer(std::move(preparer))
{}

StylePreparationQueue::~StylePreparationQueue() = default;

void StylePreparationQueue::addFiles(const QHash<QString, QString>& files, const QHash<QString, int>& faces)
{
    m_files.insert(files);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Face 0 is stored as no entry, which m_faces.value() reads back as 0; removing it also
        // drops the old index when a family moves from a collection to a plain file.
        if (const int face = faces.value(it.key()))
            m_faces.insert(it.key(), face);
        else
            m_faces.remove(it.key());
    }
}

void StylePreparationQueue::setWaiting(const QStringList& families, bool quickStart, qsizetype onScreen)
{
    m_waiting.clear();
    m_onScreen = 0;
    for (qsizetype i = 0; i < families.size(); ++i) {
        if (m_inFlight.contains(families[i]))
            continue;
        m_waiting.append(families[i]);
        // Counts just the families kept: with onScreen 10 and 3 of those ten in flight, m_onScreen
        // becomes 7.
        if (i < onScreen)
            ++m_onScreen;
    }
    m_quickStart = quickStart;
    startNext();
}

void StylePreparationQueue::prioritize(const QStringList& families)
{
    QStringList front;
    for (const QString& family : families) {
        if (m_waiting.removeOne(family))
            front.append(family);
    }
    if (!front.isEmpty()) {
        m_waiting = front + m_waiting;
        m_onScreen = front.size();
    }
}

void StylePreparationQueue::startNext()
{
    if (m_busy || m_waiting.isEmpty())
        return;
    qsizetype count = std::min<qsizetype>(m_quickStart ? firstBatchSize : batchSize, m_waiting.size());
    // Keeps the on-screen families from sharing a batch with others. With 100 waiting, 20 of them
    // on screen and a quick start, the first batch is 8; if it brings a style, the next is 12,
    // then 80.
    if (m_onScreen > 0)
        count = std::min(count, m_onScreen);
    m_onScreen -= std::min(count, m_onScreen);
    struct Job {
        QString family;
        QString path;
        int face;
    };
    QList<Job> batch;
    batch.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QString family = m_waiting.takeFirst();
        batch.append({family, m_files.value(family), m_faces.value(family)});
        m_inFlight.insert(family);
    }
    m_busy = true;
    const QFuture<QList<Result>> job = QtConcurrent::run([preparer = m_preparer, batch] {
        // Behind the window's frames, as the text workers are: a thread of Qt's pool woken at the window's
        // normal priority takes the processor from the window's thread at once.
        ThreadPriority::lowerCurrent(10);
        QList<Result> results;
        results.reserve(batch.size());
        for (const auto& [family, path, face] : batch) {
            // Stamped before reading, so a file that changes while it is read looks changed afterwards.
            Result result{family, std::nullopt, {}, path, FileStamp::of(path)};
            if (path.isEmpty())
                result.error = QStringLiteral("No font file");
            else
                result.style = preparer(path, face, &result.error);
            results.append(std::move(result));
        }
        return results;
    });
    whenReady(this, job, [this](QFuture<QList<Result>> done) {
        // State is released before the signal, so a slot may call setWaiting() and start a batch
        // itself; the startNext() below then finds m_busy set and returns.
        m_busy = false;
        m_inFlight.clear();
        const QList<Result> results = done.result();
        if (std::any_of(results.begin(), results.end(), [](const Result& r) { return r.style.has_value(); }))
            m_quickStart = false;
        emit prepared(results);
        startNext();
    });
}
