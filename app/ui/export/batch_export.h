#pragma once

#include "models/export_options.h"
#include "ui/grid/font_preview_card.h"

#include <QFont>
#include <QFuture>
#include <QList>
#include <QSize>
#include <QStringList>

template <typename T>
class QPromise;

// Exports many cards off the UI thread: one picture file per family into a folder, or one contact sheet.
// Each run draws with a renderer of its own, so it shares nothing with the grid's painting.
class BatchExport final {
public:
    struct Job {
        QList<FontPreviewCard::Props> cards;
        ExportOptions options;
        // The folder for files, the sheet's file for a contact sheet.
        QString destination;
        // The picture size of each card when exporting files (the same for all: one background, one width).
        QSize pictureSize;
        // The names on a contact sheet are set in the interface's font.
        QFont nameFont;
    };
    struct Result {
        QStringList written;
        // The files (or the sheet) that could not be written, each with its reason.
        QStringList failed;
        bool cancelled = false;
    };

    // Runs on a worker thread; progress goes from 0 to the number of cards, and a cancel stops after the
    // card being drawn.
    static QFuture<Result> start(Job job);
    static void run(QPromise<Result>& promise, const Job& job);
};
