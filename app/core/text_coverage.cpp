#include "text_coverage.h"

#include "base/when_ready.h"
#include "text/character_map.h"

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
    if (needed == m_needed)
        return false;
    m_needed = std::move(needed);
    return true;
}

void TextCoverage::request(const QList<Face>& faces, bool urgent)
{
    QList<Face> added;
    for (const Face& face : faces) {
        if (face.filePath.isEmpty() || m_maps.contains(face))
            continue;
        if (m_queued.contains(face)) {
            // Already waiting: an urgent ask moves it to the front.
            if (urgent && m_waiting.removeOne(face))
                added.append(face);
            continue;
        }
        m_queued.insert(face);
        added.append(face);
    }
    if (added.isEmpty())
        return;
    m_waiting = urgent ? added + m_waiting : m_waiting + added;
    startBatches();
}

std::optional<QString> TextCoverage::missingCharacters(const Face& face) const
{
    const auto it = m_maps.constFind(face);
    if (it == m_maps.constEnd())
        return std::nullopt;
    const QList<char32_t> lacking = (*it)->missing(m_needed);
    return QString::fromUcs4(lacking.constData(), lacking.size());
}

void TextCoverage::clear()
{
    ++m_generation;
    m_maps.clear();
    m_waiting.clear();
    m_queued.clear();
}

void TextCoverage::startBatches()
{
    while (m_running < m_maxRunning && !m_waiting.isEmpty()) {
        const QList<Face> batch = m_waiting.first(std::min<qsizetype>(batchSize, m_waiting.size()));
        m_waiting.remove(0, batch.size());
        ++m_running;
        using Maps = QList<std::shared_ptr<const CharacterMap>>;
        const QFuture<Maps> job = QtConcurrent::run([batch] {
            Maps maps;
            maps.reserve(batch.size());
            for (const Face& face : batch)
                maps.append(
                    std::make_shared<const CharacterMap>(CharacterMap::read(face.filePath, face.faceIndex)));
            return maps;
        });
        whenReady(this, job, [this, batch, generation = m_generation](const QFuture<Maps>& done) {
            --m_running;
            if (generation == m_generation) {
                const Maps maps = done.result();
                for (qsizetype i = 0; i < batch.size(); ++i) {
                    m_maps.insert(batch[i], maps[i]);
                    m_queued.remove(batch[i]);
                }
            }
            startBatches();
            if (generation == m_generation)
                emit mapsRead();
        });
    }
}
