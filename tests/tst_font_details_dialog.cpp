/*
 * Fills the font details dialog and its views with real fonts and checks the texts they show and
 * the pixels they draw. The first tests set values on a dialog or view directly; those using
 * pageWith open the details from a page and follow a choice from the dialog to the family's card.
 * A palette choice is kept in the workspace, while axis values last only as long as the details
 * are open. Pictures are compared before and after a change, so each waits until the card's texts
 * are drawn. Opening is awaited through the opener's opened signal before the dialog is used.
 */
#include "page_fixture.h"
#include "test_fonts.h"
#include "test_main.h"
#include "test_page.h"
#include "ui/actions/card_menu.h"
#include "ui/actions/font_details_opener.h"
#include "ui/details/axis_sliders.h"
#include "ui/details/character_grid_view.h"
#include "ui/details/font_details_dialog.h"
#include "ui/details/waterfall_view.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_list_model.h"
#include "ui/pages/font_preview_page.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

namespace {
// From Debian's fonts-dejavu-core, fonts-inter-variable and fonts-ipafont-gothic.
const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
// The variable font serves the axis and instance tests. The Japanese one has over ten thousand
// characters, enough to make the grid scroll.
const QString interVariable = QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter.var.ttf");
const QString ipaGothic = QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");

// What the dialog needs for one file, with opaque black text and no outline, so that darkness in a
// picture measures the text. The name is the part of the file name before its first dot:
// Inter.var.ttf becomes Inter.
FontDetailsDialog::Values valuesOf(const QString& file,
                                   const QString& text = QStringLiteral("Hamburgefonstiv"))
{
    TextStyle style;
    style.filePath = file;
    return {QFileInfo(file).baseName(), FontDetails::read(file, 0, false), style,
            PreviewTextConfig::newText(text).copyWith({.fontColor = 0xFF000000, .outlineWidth = 0.0}),
            QImage()};
}

// How dark an area is: a white pixel adds 0, a black one 255, and the grey edges of letters count
// in between. The area must lie within the image, and its bottom and right edges are included.
qint64 ink(const QImage& image, const QRect& area)
{
    qint64 sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
    }
    return sum;
}
} // namespace

// The details of one font: the information page, the waterfall, the grid of its characters, and the ways
// the workspace opens them.
class TestFontDetailsDialog : public QObject, protected PageFixture {
    Q_OBJECT

    // A shown page whose font list is DejaVu Sans and the family from the file.
    std::unique_ptr<FontPreviewPage> pageWith(const QString& family, const QString& file)
    {
        // The order matters: opensFromTheCard takes card 0 for DejaVu Sans and card 1 for the
        // other family.
        return TestPage::showFiles(m_fonts, m_favorites.get(), {{"DejaVu Sans", dejaVu}, {family, file}});
    }

private slots:
    void initTestCase()
    {
        for (const QString& file : {dejaVu, interVariable, ipaGothic}) {
            if (!QFile::exists(file))
                QSKIP(qPrintable(file + " is not installed"));
        }
        // Runs before the first page is made, since pageWith passes m_favorites on to it.
        makeFavorites();
    }

    void informationOfRealFonts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("family") << dejaVu << "family"
                                << "DejaVu Sans";
        QTest::newRow("style") << dejaVu << "style"
                               << "Book";
        // A value the font does not have is shown as a dash, not as an empty field.
        QTest::newRow("no designer") << dejaVu << "designer"
                                     << "—";
        QTest::newRow("no axes") << dejaVu << "axes"
                                 << "—";
        // The field is rich text: the address is both the link's target and the text to read.
        QTest::newRow("licence link") << dejaVu << "licenceUrl"
                                      << "<a href=\"http://dejavu.sourceforge.net/wiki/index.php/License\">"
                                         "http://dejavu.sourceforge.net/wiki/index.php/License</a>";
        QTest::newRow("format") << dejaVu << "format"
                                << "TrueType";
        QTest::newRow("units per em") << dejaVu << "unitsPerEm"
                                      << "2,048";
        QTest::newRow("file") << dejaVu << "file" << dejaVu;
        QTest::newRow("variable format") << interVariable << "format"
                                         << "TrueType, variable";
        QTest::newRow("designer") << interVariable << "designer"
                                  << "Rasmus Andersson";
        // One script to a line, in this order, with thousands separated by commas. The counts are
        // exact, so a font file with other characters needs new numbers here.
        QTest::newRow("kana and kanji") << ipaGothic << "scripts"
                                        << "Latin: 210\nGreek: 53\nCyrillic: 66\nKana: 263\nKanji: 10,137";
    }
    void informationOfRealFonts()
    {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        FontDetailsDialog dialog;
        dialog.setValues(valuesOf(file));
        QCOMPARE(dialog.fieldText(key), shown);
    }

    void axesAndInstancesShown()
    {
        FontDetailsDialog dialog;
        dialog.setValues(valuesOf(interVariable));
        // The fields list several axes, instances or features, so only the wanted entry is looked
        // for. The numbers after an instance are its coordinates in axis order: Bold (700, 0) is
        // weight 700, slant 0.
        QVERIFY(dialog.fieldText("axes").contains("Weight (wght): 100 – 900, default 400"));
        QVERIFY(dialog.fieldText("instances").contains("Bold (700, 0)"));
        QVERIFY(dialog.fieldText("instances").contains("Black Italic (900, -10)"));
        QVERIFY(dialog.fieldText("features").contains("ss01"));
        QVERIFY(dialog.fieldText("licence").startsWith(
            "This Font Software is licensed under the SIL Open Font License"));
    }

    // An italic instance sets the slant as well as the weight, and the waterfall leans.
    void italicInstanceDrawsSlanted()
    {
        FontDetailsDialog dialog;
        dialog.setValues(valuesOf(interVariable));
        dialog.resize(700, 500);
        AxisSliders* axes = dialog.axisSliders();
        QVERIFY(axes && axes->instanceChoice());
        QSlider* slant = dialog.findChild<QSlider*>("axis_slnt");
        QVERIFY(slant);
        QSignalSpy chosen(&dialog, &FontDetailsDialog::coordinatesChanged);
        // QComboBox emits activated only for a choice made by the user, and setCurrentIndex does
        // not count as one, so the signal is emitted by hand. An unknown name gives index -1 and
        // the function returns false.
        const auto choose = [&](const QString& name) {
            QComboBox* instance = axes->instanceChoice();
            const int index = instance->findText(name);
            instance->setCurrentIndex(index);
            emit instance->activated(index);
            return index >= 0;
        };
        QVERIFY(choose("Black"));
        // The signal's first argument holds the coordinates of both axes, although only the weight
        // differs from the default here.
        QCOMPARE(chosen.last().first().value<QList<double>>(), (QList<double>{900, 0}));
        const QImage upright = dialog.waterfall()->grab().toImage();
        QVERIFY(choose("Black Italic"));
        QCOMPARE(chosen.last().first().value<QList<double>>(), (QList<double>{900, -10}));
        // The slant of -10 is the lowest the axis goes, so its slider has to stand at its minimum.
        // This shows that the instance moved the other slider too.
        QCOMPARE(slant->value(), slant->minimum());
        QCOMPARE(axes->instanceChoice()->currentText(), QStringLiteral("Black Italic"));
        // Both pictures are drawn at weight 900, so a difference can only come from the slant.
        QVERIFY(dialog.waterfall()->grab().toImage() != upright);
    }

    void unreadableFontShowsDashes()
    {
        FontDetailsDialog dialog;
        dialog.setValues(valuesOf(QFINDTESTDATA("tst_font_details_dialog.cpp")));
        QCOMPARE(dialog.fieldText("family"), QStringLiteral("—"));
        QCOMPARE(dialog.fieldText("licence"), QStringLiteral("—"));
        // The format field gives the reason instead of a dash. The size is still shown, because
        // the file exists even though it is no font.
        QCOMPARE(dialog.fieldText("format"), QStringLiteral("This file cannot be read as a font"));
        QVERIFY(dialog.fieldText("fileSize") != QStringLiteral("—"));
        QCOMPARE(dialog.characterGrid()->characters().size(), 0);
        dialog.resize(600, 500);
        // The character tab is brought forward so that the grab below paints a grid without any
        // characters.
        dialog.tabs()->setCurrentWidget(dialog.characterGrid());
        dialog.grab(); // paints nothing and survives
    }

    void waterfallDrawsEverySize()
    {
        WaterfallView view;
        const FontDetailsDialog::Values values = valuesOf(dejaVu);
        view.setValues({values.style, values.sampleText, QImage()});
        // At the height of its size hint the view has room for its rows, so the rectangles
        // measured below lie inside the picture.
        view.resize(1400, view.sizeHint().height());
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        qint64 previous = 0;
        for (int i = 0; i < WaterfallView::sizes().size(); ++i) {
            // Right of the size labels.
            const QRect text = view.rowRect(i).adjusted(80, 1, 0, -2);
            const qint64 rowInk = ink(image, text);
            // Each size must leave more ink than the one before it. As the count starts at 0, a
            // row left blank fails as well, and the message names its size.
            QVERIFY2(rowInk > previous, qPrintable(QStringLiteral("%1 px").arg(WaterfallView::sizes()[i])));
            previous = rowInk;
        }
    }

    void characterGridScrollsToTheLastCharacter()
    {
        CharacterGridView grid;
        const FontDetails details = FontDetails::read(ipaGothic, 0, false);
        TextStyle style;
        style.filePath = ipaGothic;
        grid.setValues(style, details.characters);
        grid.resize(660, 480);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Only the visible rows are painted: a screenful of cells out of eleven thousand.
        const auto [first, last] = grid.visibleRange();
        QCOMPARE(first, 0);
        // The view is 480 pixels high, and at most eight rows of cells may count as visible.
        QVERIFY(last - first <= qsizetype(grid.columns()) * 8);
        // cellRect and indexAt must undo each other: the middle of cell 0 leads back to index 0
        // and so to the font's first character.
        QCOMPARE(grid.characters().at(grid.indexAt(grid.cellRect(0).center())),
                 char32_t(details.characters.at(0)));

        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        const qsizetype lastIndex = details.characters.size() - 1;
        // cellRect is given in the viewport's coordinates and moves with the scroll bar. At the
        // maximum the last cell has to be wholly in view, not cut off at the bottom.
        QVERIFY(grid.viewport()->rect().contains(grid.cellRect(lastIndex)));
        QCOMPARE(grid.indexAt(grid.cellRect(lastIndex).center()), lastIndex);
        const QImage shown = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The glyph of the last character is drawn in its cell.
        const QRect cell = grid.cellRect(lastIndex);
        // The area is drawn in from the sides and the top of the cell, so marks along those edges
        // are not taken for the glyph.
        QVERIFY(ink(shown, QRect(cell.left() + 4, cell.top() + 6, cell.width() - 8, 40)) > 0);
    }

    // A colour font with several palettes offers them; the family's card follows the one chosen, and the
    // workspace keeps it for the family.
    void paletteChoiceRecoloursTheCard()
    {
        const QString fixture = QStringLiteral(GLYPHORA_TEST_FONTS_DIR "/color-fixture.ttf");
        const auto page = pageWith("Color Fixture", fixture);
        FontGridView* grid = page->grid();
        // The card can be drawn in the font only once its style has loaded.
        QTRY_VERIFY(grid->model()->hasStyle("Color Fixture"));
        page->state().changeText(0, {.text = QStringLiteral("BCB")});
        const int row = grid->model()->rowOf("Color Fixture");
        // Waits up to ten seconds for the card's texts to be on show. The result is a null image
        // if they never are, which is why the first picture is checked before it is compared with
        // others.
        const auto cardImage = [&] {
            if (!QTest::qWaitFor([&] { return grid->layersShown(); }, 10000))
                return QImage();
            return grid->viewport()->grab(grid->cellRect(row)).toImage();
        };
        const QImage before = cardImage();
        QVERIFY(!before.isNull());

        QSignalSpy opened(page->detailsOpener(), &FontDetailsOpener::opened);
        page->detailsOpener()->open("Color Fixture");
        QTRY_COMPARE(opened.size(), 1);
        QComboBox* choice = page->detailsOpener()->dialog()->paletteChoice();
        QVERIFY(choice);
        QCOMPARE(choice->count(), 2);
        // The font's own first palette is the starting choice, so choosing entry 1 below is a real
        // change.
        QCOMPARE(choice->currentIndex(), 0);
        const QImage waterfallBefore = page->detailsOpener()->dialog()->waterfall()->grab().toImage();
        // As with the instances, activated has to be emitted by hand after setCurrentIndex.
        choice->setCurrentIndex(1);
        emit choice->activated(1);
        // The palette is kept by family name, both in the running state and in the workspace that
        // gets saved.
        QCOMPARE(page->state().palette("Color Fixture"), 1);
        QCOMPARE(page->state().savedWorkspace().palettes.value("Color Fixture"), 1);
        QTRY_VERIFY(cardImage() != before);
        // The waterfall follows the palette too.
        QVERIFY(page->detailsOpener()->dialog()->waterfall()->grab().toImage() != waterfallBefore);

        // The details opened again show the card's palette.
        page->detailsOpener()->dialog()->close();
        page->detailsOpener()->open("Color Fixture");
        QTRY_COMPARE(opened.size(), 2);
        // The choice is fetched again from the dialog, as opening the details anew may build
        // another combo box. It starts at the stored palette, not at 0.
        QCOMPARE(page->detailsOpener()->dialog()->paletteChoice()->currentIndex(), 1);
        // A font with one palette or none offers no choice.
        page->detailsOpener()->open("DejaVu Sans");
        QTRY_COMPARE(opened.size(), 3);
        QVERIFY(!page->detailsOpener()->dialog()->paletteChoice());
    }

    // A colour font's characters show in their own colours.
    void characterGridDrawsColourGlyphs()
    {
        // This font is looked up here and not in initTestCase, so if it is not installed only this
        // test is skipped.
        const QString emoji = TestFonts::installedFile("Noto Color Emoji");
        if (emoji.isEmpty())
            QSKIP("fonts-noto-color-emoji is not installed");
        CharacterGridView grid;
        TextStyle style;
        style.filePath = emoji;
        // A map of one range from a character to itself, so the grid has a single cell, number 0.
        grid.setValues(style, CharacterMap({{0x1F525, 0x1F525}}));
        grid.resize(660, 480);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QImage shown = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect cell = grid.cellRect(0);
        int colorful = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QRgb p = shown.pixel(x, y);
                // The spread between the strongest and the weakest channel tells colour from grey:
                // black, white and greys give 0, while (255, 120, 0) gives 255. The comparison
                // adds 1 for each pixel whose spread is above 60, so a glyph drawn in plain text
                // colour would not reach the 100 needed.
                colorful +=
                    std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 60;
            }
        }
        QVERIFY2(colorful > 100, qPrintable(QString::number(colorful)));
    }

    // Scrolling moves the rows already drawn and paints those that come into view: the screen then shows
    // exactly what a full paint at that position shows.
    void characterGridScrollsLikeAFullPaint_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("a few pixels") << QList<int>{3, 3, 3};
        // 160 is a third of the 480-pixel view, so most rows are moved and a strip is painted.
        QTest::newRow("a third of the view") << QList<int>{160, 160, 160};
        // 900 pixels are more than the view is high, so no row already drawn stays in view.
        QTest::newRow("past a screen") << QList<int>{900};
        // The steps are relative: 700, then 450, then 437. Going back brings rows in at the top
        // instead of the bottom.
        QTest::newRow("back up") << QList<int>{700, -250, -13};
        // Far past the end; the loop below cuts it down to the scroll bar's maximum.
        QTest::newRow("to the end") << QList<int>{1 << 24};
    }

    void characterGridScrollsLikeAFullPaint()
    {
        QFETCH(QList<int>, steps);
        CharacterGridView grid;
        TextStyle style;
        style.filePath = ipaGothic;
        grid.setValues(style, FontDetails::read(ipaGothic, 0, false).characters);
        grid.resize(660, 480);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCoreApplication::processEvents();
        QScrollBar* bar = grid.verticalScrollBar();
        for (int step : steps) {
            // Events are processed after each step so that each scroll is painted on its own.
            // Without that, several steps could merge into one repaint and moving the drawn rows
            // would hardly be tested.
            bar->setValue(qBound(0, bar->value() + step, bar->maximum()));
            QCoreApplication::processEvents();
        }
        const QRect area = grid.viewport()->geometry();
        // grabWindow takes what the window really shows, including rows that were moved and not
        // repainted, whereas grab() below paints the viewport anew. The copy cuts out the viewport
        // in image pixels, so the sizes match when the screen's scale is 1.
        const QImage onScreen = grid.screen()
                                    ->grabWindow(grid.winId())
                                    .toImage()
                                    .copy(area)
                                    .convertToFormat(QImage::Format_RGB32);
        const QImage painted = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onScreen.size(), painted.size());
        // Two empty pictures would be equal as well, so the painted one must contain something
        // first.
        QVERIFY(ink(painted, painted.rect()) > 0);
        QCOMPARE(onScreen, painted);
    }

    // Moving an axis redraws that family's card, its waterfall and its characters while its details are
    // open, and no other card; closing the details gives the card back the sample text's weight. The
    // workspace never hears of it.
    void axisSlidersChangeTheCardWhileOpen()
    {
        const auto page = pageWith("Inter", interVariable);
        FontGridView* grid = page->grid();
        QTRY_VERIFY(grid->model()->hasStyle("Inter") && grid->model()->hasStyle("DejaVu Sans"));
        const int inter = grid->model()->rowOf("Inter");
        // The cards settle on their size once the window has its layout and the settings panel is open.
        QTRY_COMPARE(page->settingsPanelFactor(), 1.0);
        QRect settled;
        // True once two polls in a row find the card in the same place: exchange stores the new
        // rectangle and returns the one from the poll before. The first poll compares with an
        // empty rectangle and so cannot pass.
        QTRY_VERIFY(std::exchange(settled, grid->cellRect(inter)) == grid->cellRect(inter) &&
                    page->isFirstScreenReady());
        const int dejaVuRow = grid->model()->rowOf("DejaVu Sans");
        // Card texts are drawn on worker threads: a card is compared once its texts are in.
        const auto cardImage = [&](int row) {
            if (!QTest::qWaitFor([&] { return grid->layersReady(); }, 10000))
                return QImage();
            return grid->viewport()->grab(grid->cellRect(row)).toImage();
        };
        const QImage interBefore = cardImage(inter);
        const QImage dejaVuBefore = cardImage(dejaVuRow);
        // The workspace and the count of its change signals are taken before the details open and
        // compared at the very end, which covers the slider, the instances, the reset and the
        // closing together.
        const SavedWorkspace workspaceBefore = page->state().savedWorkspace();
        QSignalSpy workspaceChanged(&page->state(), &FontPreviewPageState::changed);

        QSignalSpy opened(page->detailsOpener(), &FontDetailsOpener::opened);
        page->detailsOpener()->open("Inter");
        QTRY_COMPARE(opened.size(), 1);
        FontDetailsDialog* dialog = page->detailsOpener()->dialog();
        AxisSliders* axes = dialog->axisSliders();
        QVERIFY(axes);
        QSlider* weight = dialog->findChild<QSlider*>("axis_wght");
        QVERIFY(weight);
        // The slider starts at the weight of the first sample text, so opening the details changes
        // nothing on the card.
        QCOMPARE(weight->value(), page->state().previewTexts().first().fontWeight());
        const QImage waterfallBefore = dialog->waterfall()->grab().toImage();
        // The characters are grabbed without switching to their tab, so the grid is given a size
        // by hand.
        dialog->characterGrid()->resize(600, 400);
        const auto charactersInk = [&] {
            const QImage shown = dialog->characterGrid()->viewport()->grab().toImage();
            return ink(shown, shown.rect());
        };
        const qint64 charactersBefore = charactersInk();

        // Moving a slider from code is enough, unlike the combo box, which needs its activated
        // signal as well.
        weight->setValue(weight->maximum());
        QCOMPARE(page->detailsOpener()->changedFamily(), QStringLiteral("Inter"));
        const QImage interBlack = cardImage(inter);
        QVERIFY(interBlack != interBefore);
        // The other family's card must match to the pixel; only the family whose details are open
        // may change.
        QCOMPARE(cardImage(dejaVuRow), dejaVuBefore);
        QVERIFY(dialog->waterfall()->grab().toImage() != waterfallBefore);
        // The characters are the same as before, so heavier strokes are what adds the ink.
        QVERIFY(charactersInk() > charactersBefore);

        // A named instance sets every axis; going back leaves the card as the sample text draws it.
        QComboBox* instance = axes->instanceChoice();
        QVERIFY(instance);
        const int thin = instance->findText("Thin");
        QVERIFY(thin >= 0);
        instance->setCurrentIndex(thin);
        emit instance->activated(thin);
        // The slider follows the instance: Thin has weight 100, and the card gets the same value
        // as its first coordinate.
        QCOMPARE(weight->value(), 100);
        QCOMPARE(page->detailsOpener()->cardCoordinates().first(), 100.0);
        QVERIFY(cardImage(inter) != interBefore && cardImage(inter) != interBlack);
        // An italic instance leans the card: its slant reaches the card, not just its weight.
        const int blackItalic = instance->findText("Black Italic");
        QVERIFY(blackItalic >= 0);
        instance->setCurrentIndex(blackItalic);
        emit instance->activated(blackItalic);
        // Both coordinates reach the card, not just the one whose slider was moved earlier.
        QCOMPARE(page->detailsOpener()->cardCoordinates(), (QList<double>{900, -10}));
        QCOMPARE(weight->value(), 900);
        // interBlack was drawn at weight 900 too, so the slant is what makes this picture
        // different.
        QVERIFY(cardImage(inter) != interBlack);
        // After a reset no family counts as changed, and the card looks exactly as it did before
        // the details were opened.
        axes->resetButton()->click();
        QVERIFY(page->detailsOpener()->changedFamily().isEmpty());
        QCOMPARE(cardImage(inter), interBefore);

        // Closing the details restores the card.
        weight->setValue(weight->maximum());
        // The reset also took back the slant, so weight 900 alone gives the same upright picture
        // as before.
        QCOMPARE(cardImage(inter), interBlack);
        dialog->findChild<QPushButton*>("closeDetails")->click();
        // The dialog goes away some time after the click, so this waits for it. From here on the
        // pointers to the dialog and its sliders must not be used.
        QTRY_VERIFY(!page->detailsOpener()->dialog());
        QVERIFY(page->detailsOpener()->cardCoordinates().isEmpty());
        QCOMPARE(cardImage(inter), interBefore);
        QCOMPARE(cardImage(dejaVuRow), dejaVuBefore);
        QCOMPARE(page->state().savedWorkspace(), workspaceBefore);
        // Not even a passing change may be announced. Equal workspaces alone would not show one
        // that was made and then undone.
        QCOMPARE(workspaceChanged.size(), 0);
    }

    void opensFromTheCard()
    {
        const auto page = pageWith("IPAGothic", ipaGothic);
        FontGridView* grid = page->grid();
        // Both fonts must have loaded, because cards of both families are opened below.
        QTRY_VERIFY(grid->model()->hasStyle("IPAGothic") && grid->model()->hasStyle("DejaVu Sans"));
        QSignalSpy opened(page->detailsOpener(), &FontDetailsOpener::opened);

        // A double click on the header's name.
        const QRect name = grid->card(1).nameRect(grid->cellRect(1));
        // The name's rectangle is in the viewport's coordinates, so the click goes to the viewport
        // and not to the grid around it.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, name.center());
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened.last().first().toString(), QStringLiteral("IPAGothic"));
        FontDetailsDialog* dialog = page->detailsOpener()->dialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->fieldText("family"), QStringLiteral("IPAGothic"));
        // The dialog takes over the page's first sample text, so its waterfall shows the same
        // words as the card.
        QCOMPARE(dialog->values().sampleText, page->state().previewTexts().first());

        // Enter on the focused card replaces it with that family's details.
        grid->setFocus();
        grid->setCurrentIndex(0);
        // The key goes to the grid, which opens the details of its current index; that was set to
        // 0 just before.
        QTest::keyClick(grid, Qt::Key_Return);
        QTRY_COMPARE(opened.size(), 2);
        // The same dialog is filled again instead of a second one being opened, so the pointer
        // taken earlier stays good for the rest of the test.
        QCOMPARE(page->detailsOpener()->dialog(), dialog);
        QCOMPARE(dialog->fieldText("family"), QStringLiteral("DejaVu Sans"));

        // The card's menu.
        page->cardMenu()->popup("IPAGothic", grid->mapToGlobal(QPoint(10, 10)));
        QMenu* menu = page->cardMenu()->openMenu();
        QVERIFY(menu);
        QAction* details = nullptr;
        // The entry is found by its visible text, which ends in a single ellipsis character. If
        // that text changes, nothing is found and the check below fails.
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Details…"))
                details = action;
        }
        QVERIFY(details && details->isEnabled());
        details->trigger();
        QTRY_COMPARE(opened.size(), 3);
        // The menu was opened for IPAGothic while card 0 was the current one, so the details
        // follow the menu's family and not the focus.
        QCOMPARE(dialog->fieldText("family"), QStringLiteral("IPAGothic"));
    }
};

GLYPHORA_TEST_MAIN(TestFontDetailsDialog)
#include "tst_font_details_dialog.moc"
