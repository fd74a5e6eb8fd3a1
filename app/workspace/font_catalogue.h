#pragma once

#include "core/style_preparation_queue.h"
#include "text/text_style.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QStringList>

// The families listed, the file and face each is drawn from, the faces prepared for them off the UI
// thread, and the families whose files could not be used. The list's order and narrowing are decided by
// its owner; the catalogue keeps what belongs to each family.
class FontCatalogue final : public QObject {
    Q_OBJECT
public:
    // preparer: none, the font file loader.
    explicit FontCatalogue(StylePreparationQueue::Preparer preparer, QObject* parent = nullptr);

    const QStringList& fonts() const { return m_fonts; }
    bool isListed(const QString& family) const { return m_listed.contains(family); }
    const QHash<QString, QString>& files() const { return m_files; }
    const QHash<QString, int>& faces() const { return m_faces; }
    QString fontFile(const QString& family) const { return m_files.value(family); }
    int fontFace(const QString& family) const { return m_faces.value(family); }
    const QHash<QString, TextStyle>& styles() const { return m_styles; }
    const QHash<QString, TextStyle>& preparedStyles() const { return m_preparedStyles; }
    const QSet<QString>& failedFonts() const { return m_failed; }
    // The files the failed families were read from, sorted.
    QStringList failedFontFiles() const;
    bool isPreparingStyles() const { return m_queue->isBusy(); }

    // Every failed file is tried again at the next list.
    void forgetFailures();
    // A failed family whose file is now another, or looks different, gets another chance.
    void forgetChangedFailures(const QHash<QString, QString>& files);
    // Takes a new list in its order, leaving out the failed families. quiet: a list, files and faces equal
    // to the ones held change nothing; returns false then.
    bool setList(QStringList families, QHash<QString, QString> files, QHash<QString, int> faces, bool quiet);
    // The faces of families no longer listed are let go.
    void dropUnlistedStyles();
    // Their faces are read again: their files changed on disk.
    void forgetStyles(const QStringList& families);
    // The families on screen, as the grid last reported them.
    void setVisible(const QStringList& families) { m_visible = families; }
    // Asks for the faces of the shown families near the screen, those on screen first (StyleReach).
    void queueStylesNear(const QStringList& shown);

signals:
    // A family whose file failed left the list at this index.
    void dropped(qsizetype index);
    // A batch of faces arrived (preparedStyles()); failed: some files could not be used, listChanged: the
    // list lost those families.
    void stylesPrepared(bool failed, bool listChanged);

private:
    void applyPrepared(const QList<StylePreparationQueue::Result>& results);

    StylePreparationQueue* m_queue;
    QStringList m_fonts;
    // m_fonts as a set, for the faces arriving batch by batch.
    QSet<QString> m_listed;
    QHash<QString, QString> m_files;
    // The face of its file each family is drawn from (collections), known before its style is prepared.
    QHash<QString, int> m_faces;
    QHash<QString, TextStyle> m_styles;
    QHash<QString, TextStyle> m_preparedStyles;
    QStringList m_visible;
    // Where the first family on screen was in the shown list the last time (StyleReach::near).
    qsizetype m_visibleAt = -1;
    QSet<QString> m_failed;
    // The file each failed family was read from, as it was then.
    QHash<QString, QPair<QString, StylePreparationQueue::FileStamp>> m_failedFiles;
};
