/*
 * Draws one font's card as a picture and writes it to a file or to standard output. run looks the
 * font up, loads the saved workspace and gathers both into a composition. If there is a
 * background, it then waits for the picture to be decoded before the card is composed, rendered
 * and written. The helpers report failure through an error text, which run prints before ending
 * with status 1. The interface language must be installed before the texts are gathered, since the
 * initial texts are taken from it.
 */
#include "card_render.h"

#include "cli/command_line.h"
#include "core/background_image_loader.h"
#include "core/font_manager.h"
#include "core/workspace_store.h"
#include "l10n/app_localizations.h"
#include "text/font_face_loader.h"
#include "text/text_limit.h"
#include "ui/export/card_exporter.h"
#include "ui/export/picture_writer.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

// Holds either a style or an error: without a style, family stays empty and error says why.
struct Font {
    QString family;
    std::optional<TextStyle> style;
    QString error;
};

// A font file's first face, or the installed family of that name as its card draws it.
Font findFont(const QString& nameOrFile)
{
    // An existing file wins over an installed family of the same name; a relative name is looked
    // up from the current folder.
    if (QFileInfo(nameOrFile).isFile()) {
        FontFaceLoader::Result loaded = FontFaceLoader::load(nameOrFile);
        if (!loaded.style)
            return {.error = QStringLiteral("cannot draw from %1: %2").arg(nameOrFile, loaded.error)};
        // Only the last suffix goes, so "Open.Sans.ttf" becomes "Open.Sans". This name is also the
        // key run looks the palette up by.
        return {.family = QFileInfo(nameOrFile).completeBaseName(), .style = loaded.style};
    }
    const FontList list = FontManager::instance().getFonts().result();
    if (!list.files.contains(nameOrFile))
        return {.error = QStringLiteral("no font family is named \"%1\" (glyphora_app --list names them)")
                             .arg(nameOrFile)};
    FontFaceLoader::Result loaded =
        FontFaceLoader::load(list.files.value(nameOrFile), list.faces.value(nameOrFile));
    if (!loaded.style)
        return {.error = QStringLiteral("cannot draw \"%1\": %2").arg(nameOrFile, loaded.error)};
    return {.family = nameOrFile, .style = loaded.style};
}

// The saved texts as the window shows them, or the texts given in their places.
QList<PreviewTextConfig> textsFor(const SavedWorkspace& saved, const QStringList& given)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    QList<PreviewTextConfig> texts =
        saved.texts.isEmpty() ? PreviewTextConfig::initialTexts(l10n.helloWorld(), l10n.sampleText())
                              : saved.texts;
    if (!given.isEmpty() && !texts.isEmpty()) {
        // A text given beyond the saved ones takes the first one's place and look.
        QList<PreviewTextConfig> replaced;
        // The result has as many texts as were given. With two saved texts and three given, the
        // third takes the look of text 0; with one given, the second saved text is not drawn.
        for (qsizetype i = 0; i < given.size(); ++i)
            replaced.append(texts.at(i < texts.size() ? i : 0).copyWith({.text = given.at(i)}));
        texts = replaced;
    }
    // Capping comes after the replacement, so it covers saved and given texts alike.
    for (PreviewTextConfig& text : texts) {
        if (text.text().size() > TextLimit::maxLength)
            text = text.copyWith({.text = TextLimit::capped(text.text())});
    }
    return texts;
}

BackgroundImage backgroundOf(const SavedWorkspace& saved)
{
    switch (saved.image) {
    case SavedWorkspace::Image::defaultImage:
        return BackgroundImageLoader::defaultImage();
    case SavedWorkspace::Image::file:
        return BackgroundImage::fromFile(saved.imagePath);
    case SavedWorkspace::Image::none:
        break;
    }
    return {};
}

bool writeStandardOutput(const QImage& picture, QString* error)
{
    // The whole PNG is encoded in memory first, so a failed encoding leaves nothing on standard
    // output.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        *error = QStringLiteral("the picture could not be encoded");
        return false;
    }
    // fwrite may only fill the stdio buffer; a full disk or a closed pipe can show up as late as
    // the flush, so both results count.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0) {
        *error = QStringLiteral("standard output cannot be written");
        return false;
    }
    return true;
}

} // namespace

int CardRender::run(const CommandLine& line, QTextStream& err)
{
    AppLocalizations::install(AppLocalizations::resolveLanguage(QLocale::system().uiLanguages()));
    const auto fail = [&err](const QString& why) {
        err << "glyphora_app: " << why << '\n';
        return 1;
    };
    const Font font = findFont(line.renderFont);
    if (!font.style)
        return fail(font.error);

    const WorkspaceStore::Loaded loaded = WorkspaceStore(WorkspaceStore::defaultPath()).load();
    // An unreadable workspace is a warning, not a failure: the drawing goes on with the workspace
    // that load returned.
    if (loaded.status == WorkspaceStore::Loaded::Status::unreadable)
        err << "glyphora_app: the saved workspace cannot be read (" << loaded.error
            << "); drawing the first start's\n";
    const SavedWorkspace& saved = loaded.workspace;

    CardExporter::Composition composition{.family = font.family,
                                          .style = font.style,
                                          .texts = textsFor(saved, line.texts),
                                          .cardSize = saved.cardSize};
    // A family with no saved palette gets a default-constructed one.
    composition.palette = saved.palettes.value(font.family);
    composition.textsScaleWithCard = saved.textsScaleWithCard;
    const BackgroundImage background = backgroundOf(saved);
    if (!background.isNone()) {
        BackgroundImageLoader loader;
        QEventLoop decoded;
        bool ready = false;
        QObject::connect(&loader, &BackgroundImageLoader::imageReady, &decoded, [&] {
            ready = true;
            decoded.quit();
        });
        loader.setImage(background);
        // imageReady may already have been emitted inside setImage. Calling quit on a loop that is
        // not running has no effect, so exec would then wait for a signal that has already passed;
        // the flag prevents that.
        if (!ready)
            decoded.exec();
        // The signal ends the wait but does not prove success, so the outcome is checked here.
        if (loader.hasFailed() || loader.decodedImage().isNull())
            return fail(QStringLiteral("the background image %1 cannot be read").arg(saved.imagePath));
        composition.background = loader.decodedImage();
        composition.imageSize = loader.pixelSize();
    }

    const FontPreviewCard card = CardExporter::composeCard(composition);
    // A valid size from the command line is used as it is; otherwise the size is worked out from
    // the card and the background's pixel size, which keeps its default value when there is no
    // background.
    const QSize size = line.size.isValid() ? line.size
                                           : CardExporter::composeSize(card, composition.imageSize,
                                                                       ExportOptions::Size::image);
    const QImage picture = CardPictureRenderer().render(card, size);
    if (picture.isNull())
        return fail(QStringLiteral("nothing to draw for %1").arg(line.renderFont));
    QString error;
    const bool written = line.output == QLatin1String("-")
                             ? writeStandardOutput(picture, &error)
                             : PictureWriter::write(picture, line.output, &error);
    if (!written)
        return fail(QStringLiteral("cannot write %1: %2").arg(line.output, error));
    return 0;
}
