#pragma once

#include "core/coverage_index.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class CharacterMap;

// Which font files can write the sample texts. Each file's character map is read once, off the UI
// thread, in small batches (the faces asked for urgently, the cards on screen, first) and kept. Each
// character of the texts is checked against every read map once and the answer kept (CoverageIndex), so
// whether a face covers the texts is a few bit tests and the answer follows every keystroke over tens of
// thousands of fonts.
class TextCoverage final : public QObject {
    Q_OBJECT
public:
    struct Face {
        QString filePath;
        int faceIndex = 0;
        bool operator==(const Face&) const = default;
        friend size_t qHash(const Face& face, size_t seed = 0)
        {
            return qHashMulti(seed, face.filePath, face.faceIndex);
        }
    };

    static constexpr int batchSize = 64;

    explicit TextCoverage(QObject* parent = nullptr);
    ~TextCoverage() override;

    // Returns whether the characters the texts need changed.
    bool setTexts(const QStringList& texts);
    const QList<char32_t>& neededCharacters() const { return m_index.needed(); }

    // A number for the face, the same for as long as this lives; -1 for a face without a file.
    int faceId(const Face& face);
    // Room for this many faces in all: numbering the ten-thousandth face of a scroll then does not stop a
    // frame to rehash every face numbered before it.
    void reserve(qsizetype faces);
    // -1 for a face never numbered.
    int faceIdOf(const Face& face) const { return m_ids.value(face, -1); }

    // Reads the maps of these faces that are neither read nor on their way; urgent ones go ahead of the
    // others waiting.
    void request(const QList<Face>& faces, bool urgent = false);
    void request(const QList<int>& faceIds, bool urgent = false);
    bool isReading() const { return m_running > 0 || !m_waiting.isEmpty(); }
    bool hasMap(int faceId) const { return m_index.isRead(faceId); }
    bool hasMap(const Face& face) const { return hasMap(faceIdOf(face)); }
    // Read, and lacking none of the needed characters.
    bool covers(int faceId) const { return m_index.covers(faceId); }
    // Null while the map is not read yet; an unreadable file has an empty map.
    std::shared_ptr<const CharacterMap> map(const Face& face) const { return m_index.map(faceIdOf(face)); }
    // The needed characters the face lacks, in the order the texts use them; none while its map is unread.
    std::optional<QString> missingCharacters(int faceId) const;
    std::optional<QString> missingCharacters(const Face& face) const
    {
        return missingCharacters(faceIdOf(face));
    }
    // Forgets every map (the fonts changed on disk); maps being read now are dropped when they arrive.
    void clear();

signals:
    // Some maps were read; sent once per batch.
    void mapsRead();

private:
    void startBatches();

    QStringList m_texts;
    QHash<Face, int> m_ids;
    QList<Face> m_faces;
    CoverageIndex m_index;
    QList<int> m_waiting;
    QSet<int> m_queued;
    int m_running = 0;
    int m_maxRunning = 1;
    quint64 m_generation = 0;
};
