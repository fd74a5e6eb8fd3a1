/*
 * Composes family cards from the workspace state and sends their pictures to a file, the clipboard
 * or a batch. card() gathers a snapshot of the state, composeCard() turns it into a card, and
 * pictureSize() picks the pixels. Exports asked for in a dialog go on from its callback to
 * background work, and a QFutureWatcher brings the outcome back as a signal. m_lastFolder links
 * these paths: exports set it, and startFolder() opens the next dialog there. m_state is held by
 * reference and must outlive the exporter.
 */
#include "card_exporter.h"

#include "base/logging.h"
#include "core/background_image_loader.h"
#include "core/documents_folder.h"
#include "core/platform_services.h"
#include "family_card_props.h"
#include "l10n/app_localizations.h"
#include "picture_writer.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/file_save_dialog.h"
#include "ui/export/export_selected_dialog.h"
#include "workspace/font_preview_page_state.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

CardExporter::CardExporter(const FontPreviewPageState& state, QObject* parent)
    : QObject(parent), m_state(state)
{}

CardExporter::~CardExporter() = default;

// Reads nothing but the composition, so a caller without a workspace gets the same card. cardWidth
// is the nominal width of the card size; the width on screen travels apart from it in shownWidth.
FontPreviewCard CardExporter::composeCard(const Composition& composition)
{
    FontPreviewCard::Props props;
    props.fontFamily = composition.family;
    props.textStyle = composition.style;
    props.previewTexts = composition.texts;
    props.background = composition.background;
    props.cardWidth = CardSizes::width(composition.cardSize);
    props.palette = composition.palette;
    props.shownWidth = composition.shownWidth;
    props.textsScaleWithCard = composition.textsScaleWithCard;
    props.familyHeader = composition.familyHeader;
    props.textStyles = composition.textStyles;
    props.textCoordinates = composition.textCoordinates;
    props.textWeights = composition.textWeights;
    return FontPreviewCard(std::move(props));
}

// The image's size counts only when it is asked for and has pixels; otherwise the card's nominal
// width is used and the renderer works out the height. A 1920 × 1080 background with Size::image
// gives 1920 × 1080; with no background Size::image gives the same as Size::card.
QSize CardExporter::composeSize(const FontPreviewCard& card, QSize imageSize, ExportOptions::Size size)
{
    if (size == ExportOptions::Size::image && imageSize.isValid() && !imageSize.isEmpty())
        return imageSize;
    return CardPictureRenderer::pictureSize(card, int(card.props().cardWidth));
}

FontPreviewCard CardExporter::card(const QString& family) const
{
    Composition composition{
        .family = family, .texts = m_state.previewTexts(), .cardSize = m_state.cardSize()};
    // canExport() looks in the same map, so a family that passes it gets its style here; for
    // others the optional stays empty.
    const auto style = m_state.fontStyles().find(family);
    if (style != m_state.fontStyles().end())
        composition.style = *style;
    if (!m_state.backgroundImage().isNone())
        composition.background = m_state.imageLoader()->decodedImage();
    composition.palette = m_state.palette(family);
    // With no function set shownWidth stays 0, which means the nominal width; a negative answer is
    // raised to that same 0.
    if (m_shownWidth)
        composition.shownWidth = qMax(0.0, m_shownWidth(family));
    composition.textsScaleWithCard = m_state.textsScaleWithCard();
    FontListModel::FamilyCard whole = FamilyCardProps::of(m_state, family);
    composition.familyHeader = std::move(whole.header);
    composition.textStyles = std::move(whole.textStyles);
    composition.textCoordinates = std::move(whole.textCoordinates);
    composition.textWeights = std::move(whole.textWeights);
    return composeCard(composition);
}

bool CardExporter::canExport(const QString& family) const
{
    return m_state.fontStyles().contains(family);
}

QSize CardExporter::pictureSize(const FontPreviewCard& card, ExportOptions::Size size) const
{
    // An unknown image size becomes an invalid QSize, which makes composeSize() fall back to the
    // card's width.
    const QSize imageSize =
        m_state.backgroundImage().isNone() ? QSize() : m_state.backgroundImageSize().value_or(QSize());
    return composeSize(card, imageSize, size);
}

QImage CardExporter::picture(const QString& family, ExportOptions::Size size)
{
    const FontPreviewCard exported = card(family);
    return m_renderer.render(exported, pictureSize(exported, size));
}

QString CardExporter::startFolder() const
{
    // The remembered folder is checked on disk again, since it may have been removed meanwhile.
    // The home folder is the last resort, so a failed documents lookup needs no report.
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return m_lastFolder;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    QString error;
    const QString documents = PlatformServices::instance().documentsFolder().path(&error);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void CardExporter::exportImage(const QString& family, QWidget* dialogParent)
{
    if (!canExport(family))
        return;
    const AppLocalizations& l10n = AppLocalizations::current();
    FileSaveDialog::Request request;
    request.suggestedPath = QDir(startFolder()).filePath(PictureWriter::safeFileName(family) + ".png");
    request.nameFilters = {QStringLiteral("PNG (*.png)"), QStringLiteral("JPEG (*.jpg *.jpeg)")};
    const QSize imageSize = pictureSize(card(family), ExportOptions::Size::image);
    const QSize cardSize = pictureSize(card(family), ExportOptions::Size::card);
    request.choiceLabel = l10n.exportSize();
    // The order matters: the callback reads index 1 as the card's width and any other value as the
    // image's size.
    request.choices = {QStringLiteral("%1 (%2 × %3)")
                           .arg(l10n.exportSizeImage())
                           .arg(imageSize.width())
                           .arg(imageSize.height()),
                       QStringLiteral("%1 (%2 × %3)")
                           .arg(l10n.exportSizeCard())
                           .arg(cardSize.width())
                           .arg(cardSize.height())};
    // The dialog answers through a callback, which may run after the exporter is gone; the
    // QPointer is then null and the answer is ignored.
    QPointer<CardExporter> self(this);
    FileDialogs::instance().fileSaveDialog().saveFile(
        dialogParent, request, [self, family](const FileSaveDialog::Result& result) {
            if (!self || result.outcome != FileSaveDialog::Result::Outcome::picked)
                return;
            // The chosen filter decides the format, not the suffix typed by the user. The test
            // relies on the JPEG filter above starting with that word.
            const auto format = result.nameFilter.startsWith(QLatin1String("JPEG"))
                                    ? ExportOptions::Format::jpeg
                                    : ExportOptions::Format::png;
            self->startWriteImage(family, PictureWriter::withSuffix(result.path, format),
                                  result.choice == 1 ? ExportOptions::Size::card
                                                     : ExportOptions::Size::image);
        });
}

// Draws and writes in the calling thread, unlike startWriteImage(), so the outcome can be returned
// directly.
bool CardExporter::writeImage(const QString& family, const QString& path, ExportOptions::Size size)
{
    QString error;
    if (!PictureWriter::write(picture(family, size), path, &error)) {
        qCWarning(lcWorkspace).noquote() << "Could not export" << path << ":" << error;
        emit message(AppLocalizations::current().imageNotExported());
        return false;
    }
    m_lastFolder = QFileInfo(path).absolutePath();
    return true;
}

// Drawing at a large image's size and compressing it take a good part of a second: a worker does both, with
// a renderer of its own, so the window keeps answering.
void CardExporter::startWriteImage(const QString& family, const QString& path, ExportOptions::Size size)
{
    // The state is read here, before the worker starts; the worker gets copies only, so later
    // changes in the workspace do not reach its picture.
    const FontPreviewCard exported = card(family);
    const QSize pixels = pictureSize(exported, size);
    // The watcher is a child of the exporter: if the exporter goes first, no result is delivered,
    // while the worker can still finish on its own copies.
    auto* watcher = new QFutureWatcher<QString>(this);
    // Connected before setFuture(), so a worker that ends at once still reports. An empty string
    // from it means success.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        const QString error = watcher->result();
        if (!error.isEmpty()) {
            qCWarning(lcWorkspace).noquote() << "Could not export" << path << ":" << error;
            emit message(AppLocalizations::current().imageNotExported());
            return;
        }
        m_lastFolder = QFileInfo(path).absolutePath();
        emit imageWritten(path);
    });
    watcher->setFuture(QtConcurrent::run([props = exported.props(), pixels, path] {
        CardPictureRenderer renderer;
        QString error;
        PictureWriter::write(renderer.render(FontPreviewCard(props), pixels), path, &error);
        return error;
    }));
}

QString CardExporter::fontFile(const QString& family) const
{
    return m_state.fontFile(family);
}

void CardExporter::copyImage(const QString& family)
{
    const QImage image = picture(family, ExportOptions::Size::image);
    // A null picture leaves the clipboard as it was.
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
}

QFuture<BatchExport::Result> CardExporter::startBatch(const QStringList& families,
                                                      const ExportOptions& options,
                                                      const QString& destination)
{
    BatchExport::Job job;
    // Families without a prepared style are left out, so the job may hold fewer cards than were
    // asked for: of five families with one unprepared, four are exported.
    for (const QString& family : families) {
        if (canExport(family))
            job.cards.append(card(family).props());
    }
    job.options = options;
    job.destination = destination;
    // One size, taken from the first card, goes with the whole job. The check is needed because
    // first() must not be called on an empty list.
    if (!job.cards.isEmpty())
        job.pictureSize = pictureSize(FontPreviewCard(job.cards.first()), options.size);
    job.nameFont = QApplication::font();
    job.nameFont.setWeight(QFont::Bold);
    return BatchExport::start(std::move(job));
}

void CardExporter::exportSelected(const QStringList& families, QWidget* dialogParent)
{
    if (families.isEmpty())
        return;
    auto* dialog = new ExportSelectedDialog(int(families.size()), m_lastOptions, dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // dialogParent can be captured bare: the dialog is its child and cannot send the signal once
    // the parent is destroyed. The options are kept before the destination is asked, so the next
    // dialog opens with them even if the user cancels there.
    connect(dialog, &ExportSelectedDialog::exportRequested, this,
            [this, families, dialogParent](const ExportOptions& options) {
                m_lastOptions = options;
                askDestination(families, options, dialogParent);
            });
    dialog->open();
}

void CardExporter::askDestination(const QStringList& families, const ExportOptions& options,
                                  QWidget* dialogParent)
{
    QPointer<CardExporter> self(this);
    // The parent may be closed while the file dialog is open; it then reads as null and
    // watchBatch() runs without a progress dialog.
    QPointer<QWidget> parent(dialogParent);
    auto done = [self, parent, families, options](const FileSaveDialog::Result& result) {
        if (!self || result.outcome != FileSaveDialog::Result::Outcome::picked)
            return;
        QString destination = result.path;
        if (options.layout == ExportOptions::Layout::files) {
            self->m_lastFolder = destination;
        } else {
            const bool pdf = options.layout == ExportOptions::Layout::contactSheetPdf;
            const QString suffix = pdf ? QStringLiteral("pdf") : QStringLiteral("png");
            // The suffix is appended, never replaced: for a PDF, Fonts becomes Fonts.pdf,
            // Fonts.PDF stays, and Fonts.png becomes Fonts.png.pdf.
            if (QFileInfo(destination).suffix().toLower() != suffix)
                destination += QLatin1Char('.') + suffix;
            self->m_lastFolder = QFileInfo(destination).absolutePath();
        }
        self->watchBatch(self->startBatch(families, options, destination), int(families.size()), parent);
    };
    FileSaveDialog& dialog = FileDialogs::instance().fileSaveDialog();
    if (options.layout == ExportOptions::Layout::files) {
        dialog.pickFolder(dialogParent, startFolder(), done);
        return;
    }
    const bool pdf = options.layout == ExportOptions::Layout::contactSheetPdf;
    FileSaveDialog::Request request;
    request.suggestedPath =
        QDir(startFolder()).filePath(pdf ? QStringLiteral("Fonts.pdf") : QStringLiteral("Fonts.png"));
    request.nameFilters = {pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("PNG (*.png)")};
    dialog.saveFile(dialogParent, request, done);
}

void CardExporter::watchBatch(QFuture<BatchExport::Result> future, int count, QWidget* dialogParent)
{
    auto* watcher = new QFutureWatcher<BatchExport::Result>(this);
    QPointer<QProgressDialog> progress;
    if (dialogParent) {
        const AppLocalizations& l10n = AppLocalizations::current();
        progress = new QProgressDialog(l10n.exporting(), l10n.cancel(), 0, count, dialogParent);
        progress->setObjectName(QStringLiteral("exportProgress"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(500);
        // At its maximum the dialog neither closes nor resets by itself; the finished handler
        // below removes it.
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        connect(watcher, &QFutureWatcherBase::progressValueChanged, progress, &QProgressDialog::setValue);
        connect(progress, &QProgressDialog::canceled, watcher, &QFutureWatcherBase::cancel);
    }
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, progress] {
        if (progress)
            progress->deleteLater();
        watcher->deleteLater();
        const QFuture<BatchExport::Result> done = watcher->future();
        // A future can end without a result, as after a cancel. result() needs one to be there, so
        // this path leaves early and batchFinished() is not emitted.
        if (done.resultCount() == 0)
            return;
        const BatchExport::Result result = done.result();
        if (!result.failed.isEmpty()) {
            const AppLocalizations& l10n = AppLocalizations::current();
            emit message(result.written.isEmpty() ? l10n.imageNotExported() : l10n.someImagesNotExported());
        }
        emit batchFinished(result);
    });
    // Set last, once the connections exist, so that no progress or finish is missed.
    watcher->setFuture(future);
}
