/*
 * Draws a list of cards on a worker thread and writes them either as separate files or as one
 * contact sheet. Both branches use one renderer made for the run, count progress in cards, and
 * collect written and failed paths in a single result added at the end. In the files layout a
 * failed card is logged and the loop goes on to the next.
 */
#include "batch_export.h"

#include "base/logging.h"
#include "contact_sheet.h"
#include "picture_writer.h"
#include "ui/grid/card_picture_renderer.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

QFuture<BatchExport::Result> BatchExport::start(Job job)
{
    // The job moves into the task, so the worker has its own copy and the caller's may go away.
    return QtConcurrent::run([job = std::move(job)](QPromise<Result>& promise) { run(promise, job); });
}

void BatchExport::run(QPromise<Result>& promise, const Job& job)
{
    const int count = int(job.cards.size());
    promise.setProgressRange(0, count);
    Result result;
    CardPictureRenderer renderer;
    if (job.options.layout == ExportOptions::Layout::files) {
        const QString suffix = PictureWriter::suffix(job.options.format);
        for (int i = 0; i < count; ++i) {
            // Checked before each card, so a card already begun is finished, and files written
            // earlier stay on disk.
            if (promise.isCanceled()) {
                result.cancelled = true;
                break;
            }
            const FontPreviewCard card(job.cards.at(i));
            const QString path = PictureWriter::freePath(
                job.destination, PictureWriter::safeFileName(card.props().fontFamily), suffix);
            QString error;
            if (PictureWriter::write(renderer.render(card, job.pictureSize), path, &error)) {
                result.written.append(path);
            } else {
                qCWarning(lcWorkspace).noquote() << "Could not export" << path << ":" << error;
                result.failed.append(path);
            }
            // Failed cards count too: with 3 cards and the second failing, progress still goes 1,
            // 2, 3.
            promise.setProgressValue(i + 1);
        }
    } else {
        const ContactSheet sheet(job.cards, job.nameFont);
        // Reports the cards done and tells the sheet's writer whether to go on: false means a
        // cancel was asked for.
        const auto progress = [&promise](int done) {
            promise.setProgressValue(done);
            return !promise.isCanceled();
        };
        QString error;
        const bool pdf = job.options.layout == ExportOptions::Layout::contactSheetPdf;
        const bool written = pdf ? sheet.writePdf(job.destination, renderer, progress, &error)
                                 : sheet.writePng(job.destination, renderer, progress, &error);
        if (written) {
            result.written.append(job.destination);
        } else if (promise.isCanceled()) {
            result.cancelled = true;
        } else {
            qCWarning(lcWorkspace).noquote() << "Could not export" << job.destination << ":" << error;
            result.failed.append(job.destination);
        }
    }
    promise.addResult(result);
}
