#pragma once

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
// thread, in small batches (the faces asked for urgently, the cards on screen, first) and kept; asking
// whether a face covers the texts then costs a few binary searches, so the answer can follow every
// keystroke over tens of thousands of fonts.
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
    const QList<char32_t>& neededCharacters() const { return m_needed; }

    // Reads the maps of these faces that are neither read nor on their way; urgent ones go ahead of the
    // others waiting.
    void request(const QList<Face>& faces, bool urgent = false);
    bool isReading() const { return m_running > 0 || !m_waiting.isEmpty(); }
    bool hasMap(const Face& face) const { return m_maps.contains(face); }
    // Null while the map is not read yet; an unreadable file has an empty map.
    std::shared_ptr<const CharacterMap> map(const Face& face) const { return m_maps.value(face); }
    // The needed characters the face lacks, in the order the texts use them; none while its map is unread.
    std::optional<QString> missingCharacters(const Face& face) const;
    // Forgets every map (the fonts changed on disk); maps being read now are dropped when they arrive.
    void clear();

signals:
    // Some maps were read; sent once per batch.
    void mapsRead();

private:
    void startBatches();

    QStringList m_texts;
    QList<char32_t> m_needed;
    QHash<Face, std::shared_ptr<const CharacterMap>> m_maps;
    QList<Face> m_waiting;
    QSet<Face> m_queued;
    int m_running = 0;
    int m_maxRunning = 1;
    quint64 m_generation = 0;
};
