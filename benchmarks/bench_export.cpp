// Times the export of card pictures at a 1920 × 1080 background's own size: one card (drawn, then saved as
// PNG and as JPEG), and 100 ticked cards as PNG files and as a PDF contact sheet, each run on the worker
// thread the application uses. Each card has the first start's two sample texts plus a third.
//
// Usage: bench_export [font files...]  (default: up to 100 installed fonts found by fontconfig)

#include "bench_fixtures.h"
#include "text/font_face_loader.h"
#include "ui/export/batch_export.h"
#include "ui/export/picture_writer.h"
#include "ui/grid/card_picture_renderer.h"
#include "ui/grid/font_preview_card.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace BenchFixtures;

namespace {

// Also caps how many installed fonts are taken and divides each batch's time into the figure per
// card.
constexpr int batchSize = 100;

// Reads the timer without stopping it. Nanoseconds keep the fraction that whole milliseconds would
// drop: 1,500,000 ns gives 1.5.
double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Blocks the calling thread until the job's future finishes, so the time covers the whole export
// from start to last file. The job is moved in, and written must point to a valid int.
double runBatch(BatchExport::Job job, int* written)
{
    QElapsedTimer timer;
    timer.start();
    QFuture<BatchExport::Result> future = BatchExport::start(std::move(job));
    future.waitForFinished();
    // Taken before the result is read, so counting the written files stays outside the measured
    // time.
    const double ms = msSince(timer);
    *written = int(future.result().written.size());
    return ms;
}

// Adds up the lengths of the files directly in the folder; subfolders are not entered, and an
// empty folder gives 0.
qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        bytes += file.size();
    return bytes;
}

} // namespace

int main(int argc, char* argv[])
{
    // Must come before QApplication, which picks its platform plugin while it is constructed. It
    // replaces any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    if (files.isEmpty())
        files = installedFontFiles().mid(0, batchSize);
    QList<TextStyle> styles;
    // A file that yields no style is skipped, so styles can be shorter than files; the count
    // printed below is of styles.
    for (const QString& file : files) {
        if (const auto style = FontFaceLoader::load(file).style)
            styles << *style;
    }
    // Also keeps the modulo in the card loop from dividing by zero.
    if (styles.isEmpty()) {
        std::printf("no usable font files\n");
        return 1;
    }

    const QImage background = gradientBackground(QSize(1920, 1080));
    QList<PreviewTextConfig> texts = PreviewTextConfig::initialTexts(
        "Hello, World!", "This is a sample.\nYou can change the image and text in the "
                         "settings.\nThis text can be dragged to move.");
    texts << PreviewTextConfig("New Text", {0.5, 0.5}, 0.05, 400, 0xFF000000, 0xFF000000, 0);
    QList<FontPreviewCard::Props> cards;
    // Styles repeat when there are fewer than 100: with 30, card 30 takes style 0 again and card
    // 99 takes style 9. The index at the end of the name keeps cards of the same font apart.
    for (int i = 0; i < batchSize; ++i) {
        const TextStyle& style = styles.at(i % styles.size());
        cards.append({QStringLiteral("%1 %2").arg(QFileInfo(style.filePath).baseName()).arg(i), style, texts,
                      background, 400});
    }
    // Deleted with everything in it when main returns, so no exported file outlives the run.
    QTemporaryDir folder;
    std::printf("Export of cards over a 1920 x 1080 background, %d distinct font files\n",
                int(styles.size()));

    // One card, as Export Image does it.
    const FontPreviewCard card(cards.first());
    for (const char* pass : {"first (fonts opened, glyphs drawn)", "again (same renderer)"}) {
        // Static, so it is built in the first pass and kept for the second; a plain local would
        // start afresh and the "again" figures would measure another first draw.
        static CardPictureRenderer renderer;
        QElapsedTimer timer;
        timer.start();
        const QImage picture = renderer.render(card, QSize(1920, 1080));
        const double draw = msSince(timer);
        QString error;
        timer.restart();
        PictureWriter::write(picture, QDir(folder.path()).filePath("one.png"), &error);
        const double png = msSince(timer);
        timer.restart();
        // The same picture as the PNG, so the two times differ by the saving alone. The second
        // pass writes over the files of the first.
        PictureWriter::write(picture, QDir(folder.path()).filePath("one.jpg"), &error);
        const double jpeg = msSince(timer);
        std::printf("one card, %s: draw %.1f ms, save PNG %.1f ms (%lld KB), save JPEG %.1f ms (%lld KB)\n",
                    pass, draw, png, QFileInfo(QDir(folder.path()).filePath("one.png")).size() / 1024, jpeg,
                    QFileInfo(QDir(folder.path()).filePath("one.jpg")).size() / 1024);
    }

    // 100 cards, as Export Selected does it.
    const QString pngFolder = QDir(folder.path()).filePath("png");
    const QString jpegFolder = QDir(folder.path()).filePath("jpeg");
    // Both folders are made before any batch starts, so creating them is not timed.
    QDir(folder.path()).mkpath("png");
    QDir(folder.path()).mkpath("jpeg");
    const QFont nameFont = QApplication::font();
    int written = 0;
    double ms = runBatch({cards,
                          {ExportOptions::Layout::files, ExportOptions::Format::png},
                          pngFolder,
                          QSize(1920, 1080),
                          nameFont},
                         &written);
    // The shift by 20 turns bytes into whole megabytes, rounded down: 5,000,000 bytes print as 4.
    std::printf("%d cards as PNG files: %.0f ms (%.1f ms a card), %lld MB\n", written, ms, ms / batchSize,
                folderBytes(pngFolder) >> 20);
    ms = runBatch({cards,
                   {ExportOptions::Layout::files, ExportOptions::Format::jpeg},
                   jpegFolder,
                   QSize(1920, 1080),
                   nameFont},
                  &written);
    std::printf("%d cards as JPEG files: %.0f ms (%.1f ms a card), %lld MB\n", written, ms, ms / batchSize,
                folderBytes(jpegFolder) >> 20);
    const QString pdf = QDir(folder.path()).filePath("sheet.pdf");
    // A contact sheet goes to a single file, so the job gets a file path instead of a folder, and
    // a default QSize instead of a picture size.
    ms = runBatch({cards, {ExportOptions::Layout::contactSheetPdf}, pdf, {}, nameFont}, &written);
    std::printf("%d cards on a PDF contact sheet: %.0f ms (%.1f ms a card), %lld KB\n", batchSize, ms,
                ms / batchSize, QFileInfo(pdf).size() / 1024);
    const QString sheet = QDir(folder.path()).filePath("sheet.png");
    ms = runBatch({cards, {ExportOptions::Layout::contactSheetPng}, sheet, {}, nameFont}, &written);
    std::printf("%d cards on a PNG contact sheet: %.0f ms (%.1f ms a card), %lld KB\n", batchSize, ms,
                ms / batchSize, QFileInfo(sheet).size() / 1024);
    return 0;
}
