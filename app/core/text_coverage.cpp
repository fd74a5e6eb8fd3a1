/*
 * Numbers font faces, reads their character maps on pool threads and hands the maps to m_index,
 * which answers the coverage questions. A request passes from m_waiting into a batch of
 * startBatches(), and its number stays in m_queued from the request until its map arrives, so a
 * face is not read twice. At most m_maxRunning batches run at once, and one that ends makes room
 * for the next. clear() raises m_generation, by which late results of older batches are
 * recognised.
 */
#include "text_coverage.h"

#include "base/when_ready.h"
#include "text/character_map.h"
#include "text/thread_priority.h"

#include <QThread>
#include <QtConcurrent>

#include <algorithm>

TextCoverage::TextCoverage(QObject* parent)
    : QObject(parent), m_maxRunning(std::max(1, QThread::idealThreadCount()))
{}

TextCoverage::~TextCoverage() = default;

bool TextCoverage::setTexts(const QStringList& texts)
{
    // A drag changes the texts' positions many times a second and their characters never.
    if (texts == m_texts)
        return false;
    m_texts = texts;
    QList<char32_t> needed = CharacterMap::drawnCharacters(texts.join(QLatin1Char('\n')));
    if (needed == m_index.needed())
        return false;
    m_index.setNeeded(needed);
    return true;
}

int TextCoverage::faceId(const Face& face)
{
    if (face.filePath.isEmpty())
        return -1;
    const auto it = m_ids.constFind(face);
    if (it != m_ids.cend())
        return *it;
    // The number is the face's index in m_faces, where nothing is removed, not even by clear(), so
    // numbers held by callers stay valid.
    const int id = int(m_faces.size());
    m_faces.append(face);
    m_ids.insert(face, id);
    return id;
}

void TextCoverage::reserve(qsizetype faces)
{
    if (faces <= m_faces.capacity())
        return;
    m_faces.reserve(faces);
    m_ids.reserve(faces);
}

void TextCoverage::request(const QList<Face>& faces, bool urgent)
{
    QList<int> ids;
    ids.reserve(faces.size());
    for (const Face& face : faces)
        ids.append(faceId(face));
    request(ids, urgent);
}

void TextCoverage::request(const QList<int>& faceIds, bool urgent)
{
    QList<int> added;
    for (const int id : faceIds) {
        if (id < 0 || id >= m_faces.size() || m_index.isRead(id))
            continue;
        if (m_queued.contains(id)) {
            // Already waiting: an urgent ask moves it to the front.
            if (urgent && m_waiting.removeOne(id))
                added.append(id);
            continue;
        }
        m_queued.insert(id);
        added.append(id);
    }
    if (added.isEmpty())
        return;
    // With [1, 2, 3] waiting, an urgent request for 3 and 7 gives [3, 7, 1, 2]. A face already in
    // a running batch is not in m_waiting, so it is not queued again.
    m_waiting = urgent ? added + m_waiting : m_waiting + added;
    startBatches();
}

std::optional<QString> TextCoverage::missingCharacters(int faceId) const
{
    if (!m_index.isRead(faceId))
        return std::nullopt;
    // An empty string means nothing is missing, unlike the null above.
    const QList<char32_t> lacking = m_index.missing(faceId);
    return QString::fromUcs4(lacking.constData(), lacking.size());
}

void TextCoverage::clear()
{
    ++m_generation;
    m_index.clear();
    m_waiting.clear();
    m_queued.clear();
}

void TextCoverage::startBatches()
{
    while (m_running < m_maxRunning && !m_waiting.isEmpty()) {
        const QList<int> batch = m_waiting.first(std::min<qsizetype>(batchSize, m_waiting.size()));
        m_waiting.remove(0, batch.size());
        // Copied here because m_faces may grow while the job runs.
        QList<Face> faces;
        faces.reserve(batch.size());
        for (const int id : batch)
            faces.append(m_faces[id]);
        ++m_running;
        using Maps = QList<std::shared_ptr<const CharacterMap>>;
        const QFuture<Maps> job = QtConcurrent::run([faces] {
            // Behind the window's frames, as the faces' preparation is.
            ThreadPriority::lowerCurrent(10);
            Maps maps;
            maps.reserve(faces.size());
            for (const Face& face : faces)
                maps.append(
                    std::make_shared<const CharacterMap>(CharacterMap::read(face.filePath, face.faceIndex)));
            return maps;
        });
        whenReady(this, job, [this, batch, generation = m_generation](const QFuture<Maps>& done) {
            // Counted down for outdated batches too: clear() leaves m_running alone because their
            // jobs still occupy threads.
            --m_running;
            // An outdated batch leaves m_queued untouched, since the same face may have been
            // requested again after clear().
            if (generation == m_generation) {
                const Maps maps = done.result();
                for (qsizetype i = 0; i < batch.size(); ++i) {
                    m_index.addMap(batch[i], maps[i]);
                    m_queued.remove(batch[i]);
                }
            }
            startBatches();
            if (generation == m_generation)
                emit mapsRead();
        });
    }
}
