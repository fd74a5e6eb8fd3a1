#pragma once

#include "core/font_manager.h"
#include "core/style_preparation_queue.h"
#include "models/font_category.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class FontCatalogue;

// Reads the installed font list, for the screen to show (a load) or behind the list on screen (a
// refresh, after the fonts changed on disk); a load started later decides the list. Keeps the installed
// files' sizes and times, so that a refresh tells which families' files were rewritten.
class FontListLoader final : public QObject {
    Q_OBJECT
public:
    using Source = std::function<QFuture<FontList>(std::optional<FontCategory>)>;
    // True when an arriving list must wait before it is shown (see held()).
    using HoldBack = std::function<bool()>;

    FontListLoader(Source source, const FontCatalogue& catalogue, HoldBack holdBack,
                   QObject* parent = nullptr);

    // True while the list is being read again behind the one on screen.
    bool isRefreshing() const { return m_isRefreshing; }
    // shown: the screen waits for this list; otherwise it keeps the one it has.
    void load(bool shown, std::optional<FontCategory> category, bool withCollections);
    // Reads the installed files' sizes and times off the UI thread, for the next refresh to compare.
    void noteFileStamps(const QHash<QString, QString>& files);

signals:
    // A load began (before the list is asked for).
    void started(bool shown);
    // The list of a load, to be shown.
    void arrived(FontList fonts);
    // The list arrived while holdBack() was true: its owner shows it once it may.
    void held(FontList fonts);
    // The list of a refresh; changed: the families still listed whose file is another, or was replaced or
    // rewritten on disk.
    void refreshed(FontList fonts, const QStringList& changed);
    // A failure the user must see, for the message bar.
    void message(const QString& text);

private:
    using FileStamps = QHash<QString, StylePreparationQueue::FileStamp>;
    void compareRefreshed(quint64 generation, FontList fonts);
    void fail(const QString& error);

    Source m_source;
    const FontCatalogue& m_catalogue;
    HoldBack m_holdBack;
    quint64 m_generation = 0;
    bool m_isRefreshing = false;
    // The installed files' sizes and times, read after the list they belong to was shown.
    std::optional<FileStamps> m_fileStamps;
    QFuture<FileStamps> m_stampsRead;
    quint64 m_stampsGeneration = 0;
};
