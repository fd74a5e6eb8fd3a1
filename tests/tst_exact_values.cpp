/*
 * Drives a shown font preview page with key strokes, mouse clicks and field values, and checks the
 * exact colours and pixel sizes that arrive in the page's state, its cards and its export.
 * makePage builds the page on a fake font source, with or without a background image of four flat
 * colours, and has to run before colorButton or realPixelSize, which read m_page. The colour tests
 * go through a button's picker and follow the result into the state. The size test works out the
 * text's pixels apart from the field and compares the two. init and cleanup renew the favourites
 * and drop the page around each row.
 */
#include "core/background_image_loader.h"
#include "core/favorites_manager.h"
#include "fake_documents_folder.h"
#include "fake_font_source.h"
#include "test_main.h"
#include "test_page.h"
#include "ui/color/color_picker.h"
#include "ui/color/color_picker_button.h"
#include "ui/color/color_picker_popup.h"
#include "ui/export/card_exporter.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_preview_card.h"
#include "ui/pages/card_grid_values.h"
#include "ui/pages/font_preview_page.h"
#include "ui/settings/font_size_field.h"
#include "ui/settings/settings_panel.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

namespace {
// Four quadrants of known colours.
constexpr QRgb topLeft = 0xFFE01010;
// The four colours are opaque and differ from one another in red, green and blue alike, so a pick
// from the wrong quadrant cannot match by chance.
constexpr QRgb topRight = 0xFF10C020;
constexpr QRgb bottomLeft = 0xFF2040D0;
constexpr QRgb bottomRight = 0xFFF0E0A0;
} // namespace

// The typed values of the settings panel and the colour picker, as they reach the workspace and its cards.
class TestExactValues final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeDocumentsFolder> m_folder;
    std::unique_ptr<FavoritesManager> m_favorites;
    // One source serves all rows and init does not renew it, so cleanup has to empty its request
    // list.
    FakeFontSource m_fonts;
    // Declared last, so it is destroyed before the fonts and favourites it was built with.
    std::unique_ptr<FontPreviewPage> m_page;

    // Replaces m_page, and returns it loaded and with the settings panel open. The reference holds
    // until the next call or cleanup. A wait that runs out prints a warning and the test goes on,
    // so look for that line first when a later check fails.
    FontPreviewPage& makePage(bool withImage)
    {
        m_page = TestPage::show(m_fonts, m_favorites.get());
        // Three families are the least the tests can do with: the eyedropper rows click on cards
        // 0, 1 and 2.
        m_fonts.finishLast({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
        FontPreviewPageState& state = m_page->state();
        if (!QTest::qWaitFor([&] { return !state.isLoading(); }))
            qWarning("The font list did not arrive in time");
        if (withImage) {
            // The four rectangles below cover the whole 200 x 100 area. They have to, because a
            // new QImage starts with uninitialised pixels.
            QImage image(200, 100, QImage::Format_RGB32);
            QPainter painter(&image);
            painter.fillRect(0, 0, 100, 50, QColor::fromRgb(topLeft));
            painter.fillRect(100, 0, 100, 50, QColor::fromRgb(topRight));
            painter.fillRect(0, 50, 100, 50, QColor::fromRgb(bottomLeft));
            painter.fillRect(100, 50, 100, 50, QColor::fromRgb(bottomRight));
            painter.end();
            // PNG keeps pixels without loss, so the colours read back are the constants
            // themselves; a lossy format would shift them.
            const QString path = m_dir.filePath(QStringLiteral("quadrants.png"));
            image.save(path);
            state.setBackgroundImage(BackgroundImage::fromFile(path));
            // Setting the image on the state is not enough for the tests: the grid must hold the
            // decoded picture before a card can be measured or a colour taken from it.
            if (!QTest::qWaitFor([&] { return !m_page->grid()->values().background.isNull(); }))
                qWarning("The background image was not decoded in time");
        }
        // Toggling an open panel would close it, hence the check first.
        if (!state.isSettingsPanelOpen())
            state.toggleSettingsPanel();
        return *m_page;
    }

    // Looks the button up by object name and gives null when the panel has none of that name.
    ColorPickerButton* colorButton(const char* name) const
    {
        return m_page->settingsPanel()->findChild<ColorPickerButton*>(QLatin1String(name));
    }

private slots:
    void init()
    {
        // The folder object is new for each row, but m_dir lasts as long as the test object, so
        // quadrants.png stays there and is written over by the next page with an image.
        m_folder = std::make_unique<FakeDocumentsFolder>(m_dir.path());
        m_favorites = std::make_unique<FavoritesManager>(m_folder.get());
    }
    void cleanup()
    {
        // The page goes first, while the favourites it was given still exist; the next init
        // replaces those.
        m_page.reset();
        m_fonts.requests.clear();
    }

    // Types a colour as a user would and follows it to three places: the state, the button and the
    // visible cards. Six hex digits carry no opacity, and the result is expected opaque, so
    // #1E90A0 becomes 0xFF1E90A0.
    void typedHexColorsEveryCard()
    {
        FontPreviewPage& page = makePage(false);
        ColorPickerButton* button = colorButton("fontColorButton");
        QVERIFY(button);
        button->openPicker();
        QVERIFY(button->picker());
        auto* field = button->picker()->findChild<QLineEdit*>(QStringLiteral("hexField"));
        QVERIFY(field);
        // Selecting the old text makes the typed characters replace it; without that they would be
        // added to what the field already shows.
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("#1E90A0"));
        QTest::keyClick(field, Qt::Key_Return);

        // The state must have the colour as soon as Return is handled, while the button is given
        // time to follow through the event loop.
        QCOMPARE(page.state().previewTexts().at(0).fontColor(), QRgb(0xFF1E90A0));
        QTRY_COMPARE(button->color(), QRgb(0xFF1E90A0));
        const QList<int> cards = page.grid()->visibleCards();
        QVERIFY(!cards.isEmpty());
        for (int index : cards)
            QCOMPARE(page.grid()->card(index).props().previewTexts.at(0).fontColor(), QRgb(0xFF1E90A0));
    }

    // The pixels the first text really has: in an export at the image's own size (the card's picture
    // composed at the width it is laid out at, then scaled), else on the first card as the grid draws it.
    double realPixelSize(bool withImage) const
    {
        FontGridView* grid = m_page->grid();
        // Without an image the pixels are those of the first card at the size its cell has now,
        // with no scaling after it.
        if (!withImage)
            return grid->card(0).textParams(0, grid->card(0).pictureRect(grid->cellRect(0)).size()).pixelSize;
        // With an image the exporter's own card is measured, not the one in the grid, because the
        // exported picture is composed at shownWidth.
        const FontPreviewCard exported = m_page->cardExporter()->card(QStringLiteral("Alpha"));
        const QRect logical = exported.pictureRect(QRect(0, 0, int(exported.props().shownWidth), 0));
        const QSize imageSize = *m_page->state().backgroundImageSize();
        // Scales from the laid out width to the image's width: a text of 12 pixels on a picture
        // 160 wide has 12 * 200 / 160 = 15 pixels in the 200 wide image.
        return exported.textParams(0, logical.size()).pixelSize * imageSize.width() / logical.width();
    }

    // Shown and typed as the pixels the text has, also on a card laid out narrower than its nominal width
    // (the panel open) or as wide as the row allows (the panel closed), and with the texts scaling.
    void sizeFieldCountsTheTextsRealPixels_data()
    {
        QTest::addColumn<bool>("withImage");
        QTest::addColumn<bool>("panelOpen");
        QTest::addColumn<bool>("textsScale");
        QTest::newRow("no image, narrower card: its pixels") << false << true << false;
        QTest::newRow("no image, texts scale with the card") << false << true << true;
        QTest::newRow("image, narrower card: the export's pixels") << true << true << false;
        // The one row with the panel closed, so the check for a card narrower than nominal does
        // not apply to it.
        QTest::newRow("image, card as wide as the row") << true << false << false;
        QTest::newRow("image, texts scale with the card") << true << true << true;
    }

    // Checks both directions: the field first shows the size worked out by realPixelSize, then 30
    // is set in it and the text must really come out at 30 pixels.
    void sizeFieldCountsTheTextsRealPixels()
    {
        QFETCH(bool, withImage);
        QFETCH(bool, panelOpen);
        QFETCH(bool, textsScale);
        FontPreviewPage& page = makePage(withImage);
        FontPreviewPageState& state = page.state();
        state.setTextsScaleWithCard(textsScale);
        // makePage leaves the panel open, so one toggle closes it.
        if (!panelOpen)
            state.toggleSettingsPanel();
        auto* field = page.settingsPanel()->findChild<FontSizeField*>(QStringLiteral("fontSizeField"));
        QVERIFY(field);
        QTRY_VERIFY(!page.grid()->visibleCards().isEmpty());
        // The panel slides: the field follows the cards once they are laid out at the width they keep.
        QTRY_VERIFY(page.grid()->widthToCome() == 0 && page.settingsPanel()->isVisible() == panelOpen);
        // The field holds whole pixels and the real size may be a fraction: 23.6 is shown as 24.
        QTRY_COMPARE(field->value(), qRound(realPixelSize(withImage)));
        const double cardWidth = CardSizes::width(state.cardSize());
        // Guards the row itself: if the cards kept their nominal width beside the open panel, the
        // narrower case would pass without being tried.
        if (panelOpen)
            QVERIFY2(page.grid()->cellRect(0).width() < cardWidth, "the card is not narrower than nominal");

        // A resize reaches the field after the grid has taken it: the field counts at the width the card has
        // now before a size is typed.
        QTRY_COMPARE(field->referenceWidth(), CardGridValues::sizeFieldWidth(state, *page.grid()));
        field->setValue(30);
        // The change may come back to the field from the state, and must not turn 30 into a
        // neighbouring number.
        QCOMPARE(field->value(), 30);
        // With so small a tolerance the test fails if the size is rounded to whole pixels at the
        // card's width before it is scaled.
        QVERIFY2(qAbs(realPixelSize(withImage) - 30) < 1e-6,
                 qPrintable(QString::number(realPixelSize(withImage))));
    }

    // The rows take each quadrant once and use both colour buttons and three cards. The fractions
    // keep clear of 0.5, where two quadrants meet, so cutting the click to whole pixels or
    // smoothing at a border cannot change the colour.
    void eyedropperTakesTheColorUnderTheClick_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<int>("card");
        QTest::addColumn<QPointF>("fraction");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("fill, first card, top left")
            << QByteArray("fontColorButton") << 0 << QPointF(0.2, 0.2) << topLeft;
        QTest::newRow("fill, second card, bottom right")
            << QByteArray("fontColorButton") << 1 << QPointF(0.9, 0.8) << bottomRight;
        QTest::newRow("outline, third card, top right")
            << QByteArray("outlineColorButton") << 2 << QPointF(0.7, 0.3) << topRight;
        QTest::newRow("outline, first card, bottom left")
            << QByteArray("outlineColorButton") << 0 << QPointF(0.1, 0.9) << bottomLeft;
    }

    void eyedropperTakesTheColorUnderTheClick()
    {
        QFETCH(QByteArray, button);
        QFETCH(int, card);
        QFETCH(QPointF, fraction);
        QFETCH(QRgb, color);
        FontPreviewPage& page = makePage(true);
        const bool fill = button == "fontColorButton";
        // Reads the state anew at each call, so the same lambda gives the colour before and after
        // the pick.
        const auto shown = [&] {
            const PreviewTextConfig& text = page.state().previewTexts().at(0);
            return fill ? text.fontColor() : text.outlineColor();
        };
        const QRgb before = shown();

        ColorPickerButton* colors = colorButton(button.constData());
        QVERIFY(colors);
        colors->openPicker();
        // The popup may be deleted when it closes. QPointer then turns null, and the wait below
        // accepts that as well as a hidden popup.
        QPointer<ColorPickerPopup> popup = colors->picker();
        auto* eyedropper = popup->findChild<QAbstractButton*>(QStringLiteral("eyedropperButton"));
        QVERIFY(eyedropper && eyedropper->isEnabled());
        eyedropper->click();
        QTRY_VERIFY(!popup || !popup->isVisible());
        QVERIFY(page.grid()->isPickingPoint());

        // The rectangle is used as it is for a click on the viewport, so both are in viewport
        // coordinates, not in those of the page.
        const QRect picture = page.grid()->card(card).pictureRect(page.grid()->cellRect(card));
        QVERIFY(!picture.isEmpty());
        // With a picture starting at 10 and 300 wide, the fraction 0.2 gives 10 + 60 = 70.
        const QPoint at(picture.left() + int(fraction.x() * picture.width()),
                        picture.top() + int(fraction.y() * picture.height()));
        QTest::mouseClick(page.grid()->viewport(), Qt::LeftButton, {}, at);

        // The image gives the colour; the text keeps its opacity.
        QCOMPARE(shown(), (before & 0xFF000000) | (color & 0x00FFFFFF));
        QVERIFY(!page.grid()->isPickingPoint());
        // The next click acts on the card again and takes no colour.
        const QList<PreviewTextConfig> texts = page.state().previewTexts();
        QTest::mouseClick(page.grid()->viewport(), Qt::LeftButton, {}, picture.center() + QPoint(5, 5));
        // Both colours are compared, whichever button began the pick, so a change to the other one
        // would show too.
        QCOMPARE(page.state().previewTexts().at(0).fontColor(), texts.at(0).fontColor());
        QCOMPARE(page.state().previewTexts().at(0).outlineColor(), texts.at(0).outlineColor());
    }

    // Leaves picking in three ways: a click outside a picture, a right click and Escape. Each ends
    // the mode, so the picker is opened and the eyedropper pressed again before the next.
    void eyedropperEndsWithoutAColor()
    {
        FontPreviewPage& page = makePage(true);
        const QRgb before = page.state().previewTexts().at(0).fontColor();
        ColorPickerButton* colors = colorButton("fontColorButton");
        colors->openPicker();
        colors->picker()->findChild<QAbstractButton*>(QStringLiteral("eyedropperButton"))->click();
        QVERIFY(page.grid()->isPickingPoint());
        // A card's header is no part of its picture.
        QTest::mouseClick(page.grid()->viewport(), Qt::LeftButton, {},
                          page.grid()->cellRect(0).topLeft() + QPoint(4, 4));
        QVERIFY(!page.grid()->isPickingPoint());
        QCOMPARE(page.state().previewTexts().at(0).fontColor(), before);

        // The right button on a picture asks for nothing either.
        colors->openPicker();
        colors->picker()->findChild<QAbstractButton*>(QStringLiteral("eyedropperButton"))->click();
        const QRect picture = page.grid()->card(0).pictureRect(page.grid()->cellRect(0));
        QTest::mouseClick(page.grid()->viewport(), Qt::RightButton, {}, picture.center());
        QVERIFY(!page.grid()->isPickingPoint());
        QCOMPARE(page.state().previewTexts().at(0).fontColor(), before);

        colors->openPicker();
        colors->picker()->findChild<QAbstractButton*>(QStringLiteral("eyedropperButton"))->click();
        QVERIFY(page.grid()->isPickingPoint());
        // The key goes to the page, so Escape has to work without the grid being the target.
        QTest::keyClick(&page, Qt::Key_Escape);
        QVERIFY(!page.grid()->isPickingPoint());
    }

    // The eyedropper button must still exist without an image, only disabled; the lookup is
    // dereferenced directly.
    void eyedropperNeedsAnImage()
    {
        makePage(false);
        ColorPickerButton* colors = colorButton("fontColorButton");
        colors->openPicker();
        QVERIFY(
            !colors->picker()->findChild<QAbstractButton*>(QStringLiteral("eyedropperButton"))->isEnabled());
    }
};

GLYPHORA_TEST_MAIN(TestExactValues)
#include "tst_exact_values.moc"
