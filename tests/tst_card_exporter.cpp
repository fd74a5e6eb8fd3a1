/*
 * Checks that a card's exported picture matches the card on screen in composition, size, sharpness
 * and colour, and that the menu, clipboard, file and batch routes deliver it under the right
 * names. Picture tests render a card directly and compare pixels through the ink and edge measures
 * below. The others build a page with fake fonts, let a fake save dialog answer for the user,
 * trigger an action and wait for the exporter's signal or future. The dialog is installed once for
 * the whole run, while the page is built per test and dropped in cleanup, which also empties the
 * dialog's requests and answer.
 */
#include "core/background_image_loader.h"
#include "fake_file_save_dialog.h"
#include "test_fonts.h"
#include "test_main.h"
#include "test_page.h"
#include "text/font_face_loader.h"
#include "ui/actions/card_menu.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/export/card_exporter.h"
#include "ui/export/export_selected_dialog.h"
#include "ui/export/picture_writer.h"
#include "ui/filter/font_filter_bar.h"
#include "ui/grid/card_picture_renderer.h"
#include "ui/grid/card_render_cache.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_list_model.h"
#include "ui/widgets/message_bar.h"

#include <QCheckBox>
#include <QClipboard>
#include <QImageReader>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include <algorithm>

using namespace TestFonts;

namespace {

// The outline colour is the white of the ground, so an outline adds no ink of its own to the
// measures below on a white picture; over a gradient it does show.
PreviewTextConfig blackText(const QString& text, QPointF position, double ratio, double outline = 0)
{
    return PreviewTextConfig(text, position, ratio, 400, 0xFF000000, 0xFFFFFFFF, outline);
}

// The bounding box of every pixel that is not white.
QRect inkBox(const QImage& image)
{
    // Starts as a null rectangle, which the union with the first dark pixel replaces. A blank
    // picture therefore returns an empty box, and callers that compare positions should check for
    // that first.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Greys from 250 up count as white, so the faintest antialiasing does not widen the
            // box.
            if (qGray(image.pixel(x, y)) < 250)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// How many pixels an edge between dark strokes and the white ground spreads over, on average across every
// row: a crisp edge takes one or two grey pixels, an enlarged picture's edge several.
double edgeWidth(const QImage& image)
{
    // For a row of greys 255, 200, 60, 0, 0, 128, 255 the pixels 200, 60 and 128 are grey, and the
    // row crosses 128 twice, between 200 and 60 and between 0 and 128: 3 / 2 = 1.5 pixels per
    // edge. Both counts run over the whole picture before they are divided.
    int grey = 0;
    int edges = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Begins at the second column because each pixel is compared with its left neighbour. Only
        // edges met along a row count, so upright strokes give the clearest measure.
        for (int x = 1; x < image.width(); ++x) {
            const int gray = qGray(image.pixel(x, y));
            grey += gray > 25 && gray < 230;
            edges += (gray < 128) != (qGray(image.pixel(x - 1, y)) < 128);
        }
    }
    // A picture without edges gives 0, which would pass as perfectly crisp; the caller has to make
    // sure by other means that there is ink.
    return edges == 0 ? 0 : double(grey) / edges;
}

// Red rises with x and blue with y, so a background that is shifted or scaled differently changes
// the colours compared. At 800 wide the last column has red 255 * 799 / 800 = 254 in whole
// numbers.
QImage gradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(255 * x / size.width(), 200, 255 * y / size.height()));
    }
    return image;
}

} // namespace

// Runs the exports both on bare cards made by card() and on a whole page made by makePage(). Tests
// that go through the page must call makePage() before menuEntry(), which relies on m_page.
class TestCardExporter : public QObject {
    Q_OBJECT
private:
    TextStyle m_style;
    FakeFontSource m_fonts;
    // Declared after m_fonts, so that even without cleanup the page is destroyed before the font
    // source it was built on.
    std::unique_ptr<FontPreviewPage> m_page;
    // Not owned: FileDialogs holds the dialog, and this pointer is kept to set answers and read
    // requests.
    FakeFileSaveDialog* m_dialog = nullptr;
    QTemporaryDir m_dir;

    FontPreviewCard card(QList<PreviewTextConfig> texts, QImage background = {}) const
    {
        // The 400 is the card's nominal width, the same width at which the picture tests draw the
        // card and render the 1x picture, so text ratios translate directly: a ratio of 0.1 is 40
        // pixels there.
        return FontPreviewCard({"DejaVu Sans", m_style, std::move(texts), std::move(background), 400});
    }

    // The screen over families drawn in DejaVu Sans, its background a white file of the size (none when
    // empty); every family's style is prepared when it returns.
    FontPreviewPage& makePage(const QStringList& families, QSize imageSize = {})
    {
        m_page = TestPage::show(m_fonts, nullptr);
        // Answers the page's pending font request by hand. The page has to be shown first, since
        // that is what makes the request, and the styles are prepared only afterwards, hence the
        // wait below.
        m_fonts.finishLast(families);
        FontPreviewPageState& state = m_page->state();
        // The QTRY macros return without a value, which a function returning a reference cannot
        // do, so this waits by itself. A timeout only warns, and the test goes on with what is
        // there.
        if (!QTest::qWaitFor(
                [&] { return !state.isLoading() && state.fontStyles().size() == families.size(); }))
            qWarning("The families' styles were not prepared in time");
        // A default QSize is invalid (-1 x -1), which stands for no background.
        if (imageSize.isValid()) {
            QImage white(imageSize, QImage::Format_RGB32);
            white.fill(Qt::white);
            const QString path = m_dir.filePath(QStringLiteral("white.png"));
            white.save(path);
            state.setBackgroundImage(BackgroundImage::fromFile(path));
            // Decoding ends later than the call that sets the image. Going on before it has
            // finished could compose a picture without its background and at another size.
            if (!QTest::qWaitFor([&] { return !state.imageLoader()->decodedImage().isNull(); }))
                qWarning("The background image was not decoded in time");
        }
        // Resets the texts before fixing the first one, so that the measured positions and sizes
        // come from the values given here. A ratio of 0.08 is about 154 pixels on a picture 1920
        // wide.
        state.resetPreviewTexts();
        state.changeText(0, {.text = QStringLiteral("Hamburg"),
                             .position = QPointF(0.3, 0.7),
                             .fontSizeRatio = 0.08,
                             .fontColor = 0xFF000000,
                             .outlineWidth = 0});
        return *m_page;
    }

    QAction* menuEntry(const QString& family, const QString& text)
    {
        // Opens the real menu for the family and looks the entry up by its exact text, including
        // the single ellipsis character. It stays open until the test or cleanup closes it, and a
        // text that is not found gives a null pointer.
        m_page->cardMenu()->popup(family, m_page->mapToGlobal(QPoint(40, 40)));
        const QList<QAction*> actions = m_page->cardMenu()->openMenu()->actions();
        const auto found = std::find_if(actions.begin(), actions.end(),
                                        [&](QAction* action) { return action->text() == text; });
        return found == actions.end() ? nullptr : *found;
    }

private slots:
    void initTestCase()
    {
        const QString file = installedFile("DejaVu Sans");
        if (file.isEmpty())
            QSKIP("DejaVu Sans is not installed");
        m_style = *FontFaceLoader::load(file).style;
        auto dialog = std::make_unique<FakeFileSaveDialog>();
        // The plain pointer has to be taken before the move, which leaves the unique pointer
        // empty.
        m_dialog = dialog.get();
        FileDialogs::instance().setFileSaveDialog(std::move(dialog));
    }

    void cleanup()
    {
        // An open menu is closed while its page still exists; the page goes next. Clearing the
        // requests last lets each test index them from 0.
        if (m_page && m_page->cardMenu()->openMenu())
            m_page->cardMenu()->openMenu()->close();
        m_page.reset();
        m_dialog->requests.clear();
        m_dialog->answer = {};
    }

    void pictureAtCardWidthIsTheCardsPicture()
    {
        // Two texts over a gradient: one centred with an outline, one close to the bottom right
        // corner, where a difference in wrapping or placing would show soonest.
        const FontPreviewCard drawn =
            card({blackText("Hamburg", QPointF(0.5, 0.4), 0.1, 2), blackText("Aa", QPointF(0.9, 0.9), 0.05)},
                 gradient(QSize(800, 450)));
        QImage screen(400, drawn.heightForWidth(400), QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::white);
        QPainter painter(&screen);
        CardRenderCache cache;
        drawn.paint(painter, screen.rect(), cache);
        // The painter has to end before the image's pixels are read.
        painter.end();
        const QRect picture = drawn.pictureRect(screen.rect());

        CardPictureRenderer renderer;
        const QImage exported = renderer.render(drawn, CardPictureRenderer::pictureSize(drawn, 400));
        // Must hold before the pixel loop, which reads both pictures with the same x and y and
        // only shifts the screen's by the picture's corner.
        QCOMPARE(exported.size(), picture.size());
        // The card's rounded frame is not part of the picture; everything inside it is.
        const QRect inside = QRect(QPoint(0, 0), picture.size()).adjusted(13, 13, -13, -13);
        int differing = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb a = screen.pixel(picture.topLeft() + QPoint(x, y));
                const QRgb b = exported.pixel(x, y);
                // The largest difference of the three channels decides, and 3 steps of 255 are
                // allowed for rounding in blending: a pixel off by 3 passes, one off by 4 fails
                // the test.
                if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))}) > 3)
                    ++differing;
            }
        }
        QCOMPARE(differing, 0);
    }

    void largerPictureIsDrawnFromTheFont()
    {
        // Upright strokes without curves give edges along the rows that edgeWidth() can measure
        // cleanly.
        const FontPreviewCard drawn = card({blackText("Il", QPointF(0.5, 0.5), 0.25)});
        CardPictureRenderer renderer;
        const QImage small = renderer.render(drawn, CardPictureRenderer::pictureSize(drawn, 400));
        const QImage large = renderer.render(drawn, CardPictureRenderer::pictureSize(drawn, 1600));
        QCOMPARE(large.size(), small.size() * 4);

        // The same composition, four times larger.
        const QRect smallInk = inkBox(small);
        const QRect largeInk = inkBox(large);
        QVERIFY(!smallInk.isEmpty());
        // Tolerances are in pixels of the large picture: 6 are one and a half pixels of the small
        // one, and 8 in the width below are two.
        QVERIFY(std::abs(largeInk.center().x() - 4 * smallInk.center().x()) <= 6);
        QVERIFY(std::abs(largeInk.center().y() - 4 * smallInk.center().y()) <= 6);
        QVERIFY(std::abs(largeInk.width() - 4 * smallInk.width()) <= 8);

        // Edges as crisp as at the card's size; an enlarged card picture would blur them.
        const double crisp = edgeWidth(small);
        // The counterexample: the small picture blown up to the same size. It has to measure more
        // than twice as blurred as the large one, or the measure could not tell drawing from
        // scaling.
        const QImage enlarged = small.scaled(large.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // An antialiased edge is at most about one grey pixel wide at any size.
        QVERIFY2(edgeWidth(large) <= std::max(crisp, 1.0) + 0.5 && edgeWidth(enlarged) > 2 * edgeWidth(large),
                 qPrintable(QStringLiteral("edges %1 px wide at 4x, %2 at 1x, %3 enlarged")
                                .arg(edgeWidth(large))
                                .arg(crisp)
                                .arg(edgeWidth(enlarged))));
    }

    void exportImageWritesTheChosenSizeAndFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("image size, PNG") << "Family 01.png" << 0 << QSize(1920, 1080) << QByteArray("png");
        QTest::newRow("image size, JPEG") << "Family 01.jpg" << 0 << QSize(1920, 1080) << QByteArray("jpeg");
        // The invalid size marks a row whose size follows from the page's card width, which the
        // test fills in. The choice is the index picked in the dialog: 0 for the image's size, 1
        // for the card's width.
        QTest::newRow("card width") << "Family 01.png" << 1 << QSize() << QByteArray("png");
        QTest::newRow("no suffix, JPEG filter")
            << "Family 01" << 0 << QSize(1920, 1080) << QByteArray("jpeg");
    }
    void exportImageWritesTheChosenSizeAndFormat()
    {
        QFETCH(QString, name);
        QFETCH(int, choice);
        QFETCH(QSize, size);
        QFETCH(QByteArray, format);
        FontPreviewPage& page = makePage({"Family 01", "Family 02"}, QSize(1920, 1080));
        const double cardWidth = CardSizes::width(page.state().cardSize());
        // Keeps the background's 16:9 shape, cut to whole pixels: a card width of 400 would give
        // 400 x 225.
        if (!size.isValid())
            size = QSize(int(cardWidth), int(cardWidth * 1080 / 1920));
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(name);
        // The answer must be in place before the menu entry is triggered, as the dialog is asked
        // then. The filter matters in the row without a suffix, where it alone names the format.
        m_dialog->answer = {FileSaveDialog::Result::Outcome::picked, path, choice,
                            format == "jpeg" ? "JPEG (*.jpg *.jpeg)" : "PNG (*.png)"};

        QAction* entry = menuEntry("Family 01", "Export Image…");
        QVERIFY(entry && entry->isEnabled());
        QSignalSpy written(page.cardExporter(), &CardExporter::imageWritten);
        entry->trigger();
        QTRY_COMPARE(written.size(), 1);

        QCOMPARE(m_dialog->requests.size(), 1);
        QCOMPARE(QFileInfo(m_dialog->requests[0].suggestedPath).fileName(), QStringLiteral("Family 01.png"));
        // A name typed without a suffix gets that of the chosen filter; a name with one is kept as
        // it is.
        QCOMPARE(written[0][0].toString(), QFileInfo(path).suffix().isEmpty() ? path + ".jpg" : path);
        QImageReader reader(written[0][0].toString());
        QCOMPARE(reader.format(), format);
        const QImage image = reader.read();
        QCOMPARE(image.size(), size);
        // The text sits at the same fractions of the picture, at the same share of its width.
        const QImage atCardWidth = CardPictureRenderer().render(
            page.cardExporter()->card("Family 01"), QSize(int(cardWidth), int(cardWidth * 1080 / 1920)));
        // How many output pixels one card pixel takes. At a card width of 400 a 1920 picture has a
        // scale of 4.8, so the centres may lie 2 * 4.8 + 2 = 11.6 pixels apart: two card pixels,
        // plus two of the output for rounding.
        const double scale = double(size.width()) / cardWidth;
        const QRect expected = inkBox(atCardWidth);
        const QRect ink = inkBox(image);
        QVERIFY(std::abs(ink.center().x() - expected.center().x() * scale) <= 2 * scale + 2);
        QVERIFY(std::abs(ink.center().y() - expected.center().y() * scale) <= 2 * scale + 2);
        QVERIFY(std::abs(ink.width() - expected.width() * scale) <= 3 * scale + 2);

        // The next export opens where this one went.
        menuEntry("Family 02", "Export Image…")->trigger();
        QCOMPARE(QFileInfo(m_dialog->requests[1].suggestedPath).absoluteFilePath(),
                 QDir(folder.path()).filePath("Family 02.png"));
        // Waits for the second write too, since the temporary folder is removed when the test
        // returns.
        QTRY_COMPARE(written.size(), 2);
    }

    // A title with emoji exports them in their colours, drawn for the output's pixels.
    void emojiExportInColour()
    {
        if (installedFile("Noto Color Emoji").isEmpty())
            QSKIP("fonts-noto-color-emoji is not installed");
        FontPreviewPage& page = makePage({"Family 01"}, QSize(1920, 1080));
        page.state().changeText(0, {.text = QStringLiteral("🔥 SALE 🎉"),
                                    .position = QPointF(0.5, 0.5),
                                    .fontSizeRatio = 0.1,
                                    .fontColor = 0xFF000000,
                                    .outlineWidth = 0});
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("Family 01.png");
        m_dialog->answer = {FileSaveDialog::Result::Outcome::picked, path, 0, "PNG (*.png)"};
        QSignalSpy written(page.cardExporter(), &CardExporter::imageWritten);
        menuEntry("Family 01", "Export Image…")->trigger();
        QTRY_COMPARE(written.size(), 1);
        const QImage image(written[0][0].toString());
        QCOMPARE(image.size(), QSize(1920, 1080));
        // Counts pixels whose channels spread by more than 40. Black letters, the white ground and
        // the greys between them have a spread near 0, so only coloured glyphs count.
        const auto colorful = [](const QImage& picture) {
            int count = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    count +=
                        std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) >
                        40;
                }
            }
            return count;
        };
        // Two emoji of about a tenth of the width each, much of them in colour.
        const int emoji = 192 * 192;
        QVERIFY2(colorful(image) > emoji / 2, qPrintable(QString::number(colorful(image))));
        const double cardWidth = CardSizes::width(page.state().cardSize());
        const QImage atCardWidth = CardPictureRenderer().render(
            page.cardExporter()->card("Family 01"), QSize(int(cardWidth), int(cardWidth * 1080 / 1920)));
        const double scale = 1920 / cardWidth;
        // Coloured pixels grow with the area, so the card's count is multiplied by the scale
        // squared: 4.8 * 4.8 = 23.04 at a card width of 400. The factor 0.7 leaves room for edge
        // pixels, which weigh more in the small picture.
        QVERIFY(colorful(image) > colorful(atCardWidth) * scale * scale * 0.7);
    }

    // The exported card is the one the grid shows: composed at the width its cell has, not the nominal one.
    void exportsComposeAtTheShownWidth()
    {
        FontPreviewPage& page = makePage({"Family 01", "Family 02"}, QSize(1920, 1080));
        const int row = page.grid()->model()->rowOf("Family 01");
        QVERIFY(row >= 0);
        // The cell's width is read only once no change of the grid's width is outstanding, or it
        // could differ from the one the exporter takes a moment later.
        QTRY_COMPARE(page.grid()->widthToCome(), 0);
        const int shown = page.grid()->cellRect(row).width();
        QCOMPARE(page.cardExporter()->card("Family 01").props().shownWidth, double(shown));
        // Without this the test would prove nothing: were the cell as wide as the nominal card,
        // either width would pass.
        QVERIFY(shown < CardSizes::width(page.state().cardSize()));
        // Without a grid to judge by, a picture is composed at the nominal width.
        page.hide();
        QCOMPARE(page.cardExporter()->card("Family 01").props().shownWidth, 0.0);
    }

    // The settings panel's switch: each card's texts become shares of its own width, and so do the exports'.
    void textsScaleWithTheCard()
    {
        FontPreviewPage& page = makePage({"Family 01"}, QSize(1920, 1080));
        // Found by object name, so renaming the check box in the panel breaks this test.
        auto* box = page.findChild<QCheckBox*>(QStringLiteral("textsScaleWithCard"));
        QVERIFY(box);
        QVERIFY(!box->isChecked());
        box->click();
        QVERIFY(page.state().textsScaleWithCard());
        QVERIFY(box->isChecked());
        QTRY_COMPARE(page.grid()->widthToCome(), 0);
        const int row = page.grid()->model()->rowOf("Family 01");
        const FontPreviewCard shown = page.grid()->card(row);
        const QRect picture = shown.pictureRect(page.grid()->cellRect(row));
        const double ratio = page.state().previewTexts().at(0).fontSizeRatio();
        // With a ratio of 0.08 a picture 250 wide has text of 20 pixels here. Once the switch is
        // off again, the same picture has 32 at a nominal width of 400, as the size then ignores
        // the width shown.
        QCOMPARE(shown.textParams(0, picture.size()).pixelSize, ratio * picture.width());
        QVERIFY(page.cardExporter()->card("Family 01").props().textsScaleWithCard);
        box->click();
        QVERIFY(!page.state().textsScaleWithCard());
        QCOMPARE(page.grid()->card(row).textParams(0, picture.size()).pixelSize,
                 ratio * CardSizes::width(page.state().cardSize()));
    }

    void copyImagePutsThePictureOnTheClipboard()
    {
        makePage({"Family 01"}, QSize(640, 480));
        QAction* entry = menuEntry("Family 01", "Copy Image");
        QVERIFY(entry);
        entry->trigger();
        // Read straight after the trigger, without waiting: copying has to be complete when the
        // action returns.
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(640, 480));
        QVERIFY(!inkBox(copied).isEmpty());
        menuEntry("Family 01", "Copy Font Name")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Family 01"));
    }

    void menuOffersTheExportsFirst()
    {
        makePage({"Family 01"});
        m_page->cardMenu()->popup("Family 01", m_page->mapToGlobal(QPoint(40, 40)));
        QStringList texts;
        for (QAction* action : m_page->cardMenu()->openMenu()->actions())
            texts.append(action->text());
        const QStringList order{"Export Image…", "Copy Image", "Copy Font Name", "Show in Folder"};
        // Compares neighbours in the wanted order, and other entries may stand between them. A
        // missing entry has index -1, which fails the first condition as the earlier of a pair and
        // the second as the later.
        for (int i = 1; i < order.size(); ++i)
            QVERIFY2(texts.indexOf(order[i - 1]) >= 0 &&
                         texts.indexOf(order[i - 1]) < texts.indexOf(order[i]),
                     qPrintable(texts.join(", ")));
    }

    void failedWriteShowsAMessageAndLeavesNoFile_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("folder is a file") << false;
        QTest::newRow("read-only folder") << true;
    }
    void failedWriteShowsAMessageAndLeavesNoFile()
    {
        QFETCH(bool, readOnlyFolder);
        QTemporaryDir root;
        QString folder = QDir(root.path()).filePath("out");
        if (readOnlyFolder) {
            QDir(root.path()).mkdir("out");
            // Reading and entering stay allowed, so that the folder can still be listed below;
            // only creating files in it is refused.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            // Some users, such as root, may write despite the permission bits, and then there is
            // no failure to test.
            if (QFileInfo(folder).isWritable())
                QSKIP("the folder stays writable for this user");
        } else {
            // A plain file takes the folder's name, so no path below it can be created.
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        FontPreviewPage& page = makePage({"Family 01"});
        QSignalSpy messages(page.cardExporter(), &CardExporter::message);
        const QString path = QDir(folder).filePath("Family 01.png");
        QVERIFY(!page.cardExporter()->writeImage("Family 01", path, ExportOptions::Size::image));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0][0].toString(), QStringLiteral("The image could not be saved"));
        QCOMPARE(page.messageBar()->text(), QStringLiteral("The image could not be saved"));
        QVERIFY(!QFileInfo::exists(path));
        if (readOnlyFolder) {
            // Hidden entries are listed too, so a temporary file left behind by the failed write
            // would also be found.
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList());
            // Gives back the write permission, without which anything left in the folder could not
            // be removed along with the root.
            QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }

    void exportSelectedNeverReplacesAFile()
    {
        // The third family is never ticked, and the count of files at the end shows that it was
        // not exported.
        FontPreviewPage& page = makePage({"Family 01", "Slash/Name", "Other"}, QSize(320, 200));
        FontPreviewPageState& state = page.state();
        auto* button = page.filterBar()->findChild<QToolButton*>("exportSelectedButton");
        QVERIFY(button);
        // The button is hidden until a family is ticked.
        QVERIFY(button->isHidden());
        state.setSelected("Family 01", true);
        state.setSelected("Slash/Name", true);
        QVERIFY(!button->isHidden());

        QTemporaryDir folder;
        // Takes the very name the first family's picture would get, with contents that show
        // whether it was overwritten.
        QFile existing(QDir(folder.path()).filePath("Family 01.png"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("kept");
        existing.close();
        m_dialog->answer = {FileSaveDialog::Result::Outcome::picked, folder.path(), 0, {}};
        QSignalSpy finished(page.cardExporter(), &CardExporter::batchFinished);

        button->click();
        // Looked up right after the click, so the button has to open the dialog without waiting
        // for it to be closed.
        auto* dialog = page.findChild<ExportSelectedDialog*>();
        QVERIFY(dialog);
        dialog->setOptions(
            {ExportOptions::Layout::files, ExportOptions::Format::png, ExportOptions::Size::image});
        dialog->accept();
        QTRY_COMPARE(finished.size(), 1);

        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("kept"));
        const QDir out(folder.path());
        QCOMPARE(QImage(out.filePath("Family 01 (2).png")).size(), QSize(320, 200));
        QCOMPARE(QImage(out.filePath("Slash_Name.png")).size(), QSize(320, 200));
        // The kept file, its numbered neighbour and the family with the slash; a fourth file would
        // mean that the unticked family was exported or a leftover remained.
        QCOMPARE(out.entryList(QDir::Files).size(), 3);
    }

    void safeFileName_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "Noto Sans JP"
                               << "Noto Sans JP";
        QTest::newRow("separators") << "A/B\\C"
                                    << "A_B_C";
        // Each reserved character becomes an underscore of its own and spaces stay: the question
        // mark gives one, the closing bracket and colon two, and the last three characters three.
        QTest::newRow("reserved") << "What? <Yes>: *|\""
                                  << "What_ _Yes__ ___";
        QTest::newRow("trailing dots") << "Family..."
                                       << "Family";
        // Dropping the trailing dots leaves nothing here, and a file needs a name, so a single
        // underscore takes its place.
        QTest::newRow("only dots") << ".."
                                   << "_";
        // Windows reserves CON as a device name in any case, so the name is lengthened rather than
        // replaced.
        QTest::newRow("device name") << "con"
                                     << "con_";
        QTest::newRow("control") << QString("A\nB") << "A_B";
    }
    void safeFileName()
    {
        QFETCH(QString, family);
        QFETCH(QString, file);
        QCOMPARE(PictureWriter::safeFileName(family), file);
    }

    void contactSheetHoldsEveryCard_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("PDF") << int(ExportOptions::Layout::contactSheetPdf);
        QTest::newRow("PNG") << int(ExportOptions::Layout::contactSheetPng);
    }
    void contactSheetHoldsEveryCard()
    {
        QFETCH(int, layout);
        QStringList families;
        // Seven cards spill over a full page of six in the PDF and leave the third row of the PNG
        // partly filled, so a lost remainder would show in either layout.
        for (int i = 1; i <= 7; ++i)
            families.append(QStringLiteral("Family %1").arg(i));
        FontPreviewPage& page = makePage(families, QSize(400, 300));
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("sheet");
        QFuture<BatchExport::Result> future =
            page.cardExporter()->startBatch(families, {ExportOptions::Layout(layout)}, path);
        // Blocks this thread without running its event loop, so the batch must be able to finish
        // without events delivered here.
        future.waitForFinished();
        // The path is used exactly as given, with no suffix added.
        QCOMPARE(future.result().written, QStringList{path});
        QFile sheet(path);
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        if (layout == int(ExportOptions::Layout::contactSheetPdf)) {
            const QByteArray pdf = sheet.readAll();
            QVERIFY(pdf.startsWith("%PDF"));
            // Two columns of cards three quarters as high as wide: three rows to an A4 page.
            QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
        } else {
            // The format is named because the path has no suffix to tell it.
            const QImage image(path, "png");
            const int cardWidth = int(CardSizes::width(page.state().cardSize()));
            // Three columns with a gap of 16 on both sides of each: at a card width of 400 that is
            // 1200 + 64 = 1264. The height below is then 16 + 3 * (26 + 300 + 16) = 1042, with 26
            // for the name above a picture.
            QCOMPARE(image.width(), 3 * cardWidth + 4 * 16);
            // Three rows of a name and a picture.
            QCOMPARE(image.height(), 16 + 3 * (26 + cardWidth * 3 / 4 + 16));
        }
    }

    void cancelledSheetLeavesNoFile()
    {
        QStringList families;
        for (int i = 1; i <= 30; ++i)
            families.append(QStringLiteral("Family %1").arg(i));
        // Many cards with a large background keep the batch busy, so that the cancellation below
        // comes before it is done.
        FontPreviewPage& page = makePage(families, QSize(1600, 1200));
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("sheet.pdf");
        QFuture<BatchExport::Result> future =
            page.cardExporter()->startBatch(families, {ExportOptions::Layout::contactSheetPdf}, path);
        future.cancel();
        // Cancelling only asks the batch to stop. The folder is looked at once it has ended, when
        // nothing can be written any more.
        future.waitForFinished();
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
    }
};

GLYPHORA_TEST_MAIN(TestCardExporter)
#include "tst_card_exporter.moc"
