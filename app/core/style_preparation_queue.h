#pragma once

#include "text/text_style.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

// Prepares the styles of font families from their files off the UI thread, one batch at a time, in the
// order they wait; the families on screen can be moved to the front. Each batch's results come back on
// the queue's own thread through prepared().
class StylePreparationQueue final : public QObject {
    Q_OBJECT
public:
    // Runs off the UI thread, so it must be thread-safe. Returns no style and sets the error text when the
    // file cannot be used as a font.
    using Preparer = std::function<std::optional<TextStyle>(const QString& filePath, QString* error)>;
    // The same for one face of the file (a collection holds several).
    using FacePreparer =
        std::function<std::optional<TextStyle>(const QString& filePath, int faceIndex, QString* error)>;

    // What a font file looked like: a file that failed is worth reading again once it looks different.
    struct FileStamp {
        qint64 size = -1; // -1: there is no such file
        qint64 modifiedMs = 0;
        static FileStamp of(const QString& path);
        bool operator==(const FileStamp&) const = default;
    };

    struct Result {
        QString family;
        std::optional<TextStyle> style;
        QString error; // why there is no style
        // The file as it was just before it was read.
        QString filePath;
        FileStamp stamp;
    };

    // Until a batch has brought a style, batches are small: the first cards' texts are drawn while the faces
    // of the rest of the screen are prepared.
    static constexpr int firstBatchSize = 8;
    static constexpr int batchSize = 256;

    explicit StylePreparationQueue(Preparer preparer, QObject* parent = nullptr);
    explicit StylePreparationQueue(FacePreparer preparer, QObject* parent = nullptr);
    ~StylePreparationQueue() override;

    // Where families' files are, and for the faces of collections which face; a family listed again takes
    // its new path and face.
    void addFiles(const QHash<QString, QString>& files, const QHash<QString, int>& faces = {});
    // Replaces the waiting families with these, in this order, and starts a batch when none is running.
    // Families of the batch being prepared are left out: they are not prepared twice. quickStart makes
    // batches small again until one brings a style. The first onScreen families are on screen: they are
    // prepared in a batch of their own, so their cards do not wait for the families around them.
    void setWaiting(const QStringList& families, bool quickStart, qsizetype onScreen = 0);
    // Moves these families, in this order, ahead of the others waiting, as the families on screen; families
    // not waiting are ignored.
    void prioritize(const QStringList& families);

    const QStringList& waiting() const { return m_waiting; }
    // True while a batch is being prepared.
    bool isBusy() const { return m_busy; }

signals:
    void prepared(const QList<StylePreparationQueue::Result>& results);

private:
    void startNext();

    FacePreparer m_preparer;
    QHash<QString, QString> m_files;
    QHash<QString, int> m_faces;
    QStringList m_waiting;
    QSet<QString> m_inFlight;
    // How many of the waiting families, from the first, are on screen.
    qsizetype m_onScreen = 0;
    bool m_busy = false;
    bool m_quickStart = true;
};
