/*
 * Pins down how a preview card is laid out and how its texts become drawing requests, comparing
 * numbers without painting anything. The first half feeds card rectangles to static geometry
 * functions: the header strip, the picture below it, text blocks inside the picture, and the part
 * lying under a point. The second half follows settings into engine parameters, model rows into
 * cards and requests, and an edited list into moved and restyled indexes. Each _data method fills
 * the table for the test of the same name, and the tests share no state.
 */
#include "models/preview_text_config.h"
#include "test_main.h"
#include "text/text_style.h"
#include "ui/grid/card_geometry.h"
#include "ui/grid/font_list_model.h"
#include "ui/grid/grid_cards.h"
#include "ui/grid/preview_text_params.h"

#include <QTest>

using Marks = CardGeometry::Marks;
using Part = CardGeometry::Part;
using Hit = CardGeometry::Hit;

// Lets QTest::addColumn and QFETCH carry these structs as column values, so both are declared
// ahead of the tables.
Q_DECLARE_METATYPE(Marks)
Q_DECLARE_METATYPE(Hit)

class TestCardGeometry : public QObject {
    Q_OBJECT
private slots:
    void fixedParts()
    {
        // The cell starts away from the origin, so a result that forgets its left or top shows up.
        // The heart sits at the right end: 10 + 400 - 26 = 384.
        const QRect cell(10, 20, 400, 300);
        QCOMPARE(CardGeometry::headerRect(cell), QRect(10, 20, 400, 26));
        QCOMPARE(CardGeometry::checkBoxRect(cell), QRect(10, 20, 26, 26));
        QCOMPARE(CardGeometry::favoriteRect(cell), QRect(384, 20, 26, 26));
    }

    // Marks holds the width of the foreign-characters mark, then that of the not-installed label.
    // The name runs from 4 past the check box, 26 + 4 = 30, to the heart's left edge, 400 - 26 =
    // 374, so it has 344 without marks. Marks take their room from its right end, and a null
    // rectangle means the mark is not shown.
    void headerMarks_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<Marks>("marks");
        QTest::addColumn<QRect>("name");
        QTest::addColumn<QRect>("foreignMark");
        QTest::addColumn<QRect>("notInstalled");
        QTest::newRow("name alone") << 400 << Marks{} << QRect(30, 0, 344, 26) << QRect() << QRect();
        // The mark ends at the heart, 374 - 40 = 334, and the name stops 4 before it: 330 - 30 =
        // 300.
        QTest::newRow("foreign characters")
            << 400 << Marks{40, 0} << QRect(30, 0, 300, 26) << QRect(334, 4, 40, 18) << QRect();
        // Unlike the foreign mark, the label keeps 4 free before the heart: 374 - 4 - 60 = 310.
        // The name ends at 306.
        QTest::newRow("not installed")
            << 400 << Marks{0, 60} << QRect(30, 0, 276, 26) << QRect() << QRect(310, 4, 60, 18);
        // The foreign mark keeps its place and the label moves to its left: 334 - 4 - 60 = 270,
        // leaving the name 266 - 30 = 236.
        QTest::newRow("both") << 400 << Marks{40, 60} << QRect(30, 0, 236, 26) << QRect(334, 4, 40, 18)
                              << QRect(270, 4, 60, 18);
        // The name keeps at least as much room as the mark would take.
        QTest::newRow("mark too wide for the card")
            << 400 << Marks{200, 0} << QRect(30, 0, 344, 26) << QRect() << QRect();
        // The label would start at 74 - 4 - 60 = 10, under the check box, so it is cut to begin at
        // 26 and keeps 44. The name would then be 22 - 30 wide, and is held at 0 instead of going
        // negative.
        QTest::newRow("label squeezed, name left no room")
            << 100 << Marks{0, 60} << QRect(30, 0, 0, 26) << QRect() << QRect(26, 4, 44, 18);
    }
    void headerMarks()
    {
        QFETCH(int, width);
        QFETCH(Marks, marks);
        const QRect cell(0, 0, width, 300);
        QTEST(CardGeometry::nameRect(cell, marks), "name");
        QTEST(CardGeometry::foreignMarkRect(cell, marks), "foreignMark");
        QTEST(CardGeometry::notInstalledRect(cell, marks), "notInstalled");
    }

    // The picture takes the card's full width and starts 4 below the header. Its height follows
    // the image, not the cell: 800 x 600 gives 400 * 600 / 800 = 300, which ends at 330, past the
    // cell's 300.
    void pictureTakesTheImagesShape_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QRect>("picture");
        QTest::newRow("no image: twice as wide as high") << QSize() << QRect(0, 30, 400, 200);
        QTest::newRow("4:3") << QSize(800, 600) << QRect(0, 30, 400, 300);
        // 400 * 100000 / 1 would be 40,000,000; the height is capped at 2^24 = 16,777,216.
        QTest::newRow("a sliver stays bounded") << QSize(1, 100000) << QRect(0, 30, 400, 1 << 24);
    }
    void pictureTakesTheImagesShape()
    {
        QFETCH(QSize, image);
        QTEST(CardGeometry::pictureRect(QRect(0, 0, 400, 300), image), "picture");
    }

    // A position is a share of the room left once the block's size is taken off the picture. For
    // the centre, x = (400 - 100) * 0.5 = 150 and y = 30 + (200 - 50) * 0.5 = 105. At 0 and 1 the
    // block therefore touches the picture's edges without crossing them.
    void blocksArePlacedByTheirPosition_data()
    {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QRectF>("block");
        QTest::newRow("centre") << QPointF(0.5, 0.5) << QRectF(150, 105, 100, 50);
        QTest::newRow("top left") << QPointF(0, 0) << QRectF(0, 30, 100, 50);
        QTest::newRow("bottom right") << QPointF(1, 1) << QRectF(300, 180, 100, 50);
    }
    void blocksArePlacedByTheirPosition()
    {
        QFETCH(QPointF, position);
        QTEST(CardGeometry::placeBlock(position, QRect(0, 30, 400, 200), QSizeF(100, 50)), "block");
    }

    // The asked column lists the texts whose rectangles were requested, in order. It is empty when
    // the header or the picture's bounds settle the answer first. A Hit carries the text's index,
    // or -1 for a part that is not a text.
    void hitTestFindsTheParts_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<Hit>("hit");
        QTest::addColumn<QList<int>>("asked");
        QTest::newRow("check box") << QPointF(10, 10) << Hit{Part::checkBox, -1} << QList<int>{};
        QTest::newRow("heart") << QPointF(390, 10) << Hit{Part::favoriteButton, -1} << QList<int>{};
        QTest::newRow("the name") << QPointF(200, 10) << Hit{} << QList<int>{};
        QTest::newRow("first text") << QPointF(100, 80) << Hit{Part::text, 0} << QList<int>{1, 0};
        // Both texts hold this point. The search runs from the last text down and stops at the
        // first match, so text 0 is not asked for.
        QTest::newRow("overlap: the later text") << QPointF(200, 120) << Hit{Part::text, 1} << QList<int>{1};
        // Text 1 reaches down to y 300 and holds this point, but the picture's bounds are tested
        // before any text.
        QTest::newRow("a text past the picture") << QPointF(300, 250) << Hit{} << QList<int>{};
        QTest::newRow("picture without a text") << QPointF(380, 50) << Hit{} << QList<int>{1, 0};
    }
    void hitTestFindsTheParts()
    {
        QFETCH(QPointF, point);
        // The picture spans y 30 to 229; the second text reaches below it.
        const QList<QRectF> texts{QRectF(50, 50, 200, 100), QRectF(150, 100, 200, 200)};
        QList<int> asked;
        // Rectangles come through a callback, so recording its calls shows that no more of them
        // are worked out than the answer needs.
        const Hit hit =
            CardGeometry::hitTest(point, QRect(0, 0, 400, 300), QSize(), int(texts.size()), [&](int index) {
                asked.append(index);
                return texts.at(index);
            });
        QTEST(hit, "hit");
        QTEST(asked, "asked");
    }

    void doubleClickOnTheHeaderOpensDetails_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the name") << QPointF(200, 13) << true;
        QTest::newRow("check box") << QPointF(13, 13) << false;
        QTest::newRow("heart") << QPointF(390, 13) << false;
        QTest::newRow("the picture") << QPointF(200, 100) << false;
    }
    void doubleClickOnTheHeaderOpensDetails()
    {
        QFETCH(QPointF, point);
        QTEST(CardGeometry::opensDetails(point, QRect(0, 0, 400, 300)), "opens");
    }

    void textSettingsBecomeEngineParameters()
    {
        TextTypography typography;
        typography.letterSpacing = 50;
        typography.lineHeight = 1.4;
        typography.vertical = true;
        typography = typography.withFeature(QStringLiteral("smcp"), true);
        const PreviewTextConfig text(QStringLiteral("Hamburgefonstiv"), QPointF(0.2, 0.8), 0.1, 700,
                                     0xFF112233, 0xFF445566, 2.5, typography);
        TextStyle style;
        style.filePath = QStringLiteral("/fonts/Sample.ttf");
        // The style is followed by the card's nominal width, the room in the picture, the device
        // pixel ratio and the coordinates, which are passed on as they are beside the weight of
        // 700.
        const OutlinedText::Params params =
            PreviewTextParams::forText(text, style, 300, QSizeF(280, 140), 2, {650, 12});
        QCOMPARE(params.style, style);
        QCOMPARE(params.text, QStringLiteral("Hamburgefonstiv"));
        // The size follows the card's nominal width, not the picture's.
        QCOMPARE(params.pixelSize, 30.0);
        QCOMPARE(params.weight, 700);
        QCOMPARE(params.fillColor, QRgb(0xFF112233));
        QCOMPARE(params.outlineWidth, 2.5);
        QCOMPARE(params.outlineColor, QRgb(0xFF445566));
        QCOMPARE(params.maxSize, QSizeF(280, 140));
        QCOMPARE(params.alignment, Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(params.devicePixelRatio, 2.0);
        // Thousandths of an em become ems.
        QCOMPARE(params.typesetting.letterSpacing, 0.05);
        QCOMPARE(params.typesetting.lineHeight, 1.4);
        QCOMPARE(params.typesetting.features, typography.featureSettings());
        QVERIFY(params.typesetting.features.contains("smcp"));
        QVERIFY(params.typesetting.vertical);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(params.coordinates, (QList<double>{650, 12}));
        // The position is where the block goes, not how it is drawn: a moved text keeps its layer.
        QCOMPARE(PreviewTextParams::forText(text.copyWith({.position = QPointF(0.5, 0.5)}), style, 300,
                                            QSizeF(280, 140), 2, {650, 12}),
                 params);
    }

    // The two families are set up as opposites: Alpha has a style, is a favourite and gets the
    // coordinates, while Beta is selected, not installed, and has foreign characters and a
    // palette. A value that leaks from one row into the other shows up.
    void cardsAreBuiltFromTheirRows()
    {
        FontListModel model;
        model.setList({QStringLiteral("Alpha"), QStringLiteral("Beta")}, {QStringLiteral("Beta")}, false);
        TextStyle alpha;
        alpha.filePath = QStringLiteral("/fonts/Alpha.ttf");
        model.setStyles({{QStringLiteral("Alpha"), alpha}});
        model.setFavorites({QStringLiteral("Alpha")});
        model.setNotInstalled({QStringLiteral("Beta")});
        model.setForeignCharacters(
            [](const QString& family) { return family == u"Beta" ? QStringLiteral("あ") : QString(); });
        const QList<PreviewTextConfig> texts{
            PreviewTextConfig(QStringLiteral("Aa"), QPointF(0.5, 0.5), 0.1, 400, 0xFF000000, 0xFF000000, 0)};
        const QImage background;
        const QString drawnAtCoordinates = QStringLiteral("Alpha");
        const QList<double> coordinates{650};
        // Alpha has no entry here, so its card falls back to palette 0.
        const QHash<QString, int> palettes{{QStringLiteral("Beta"), 2}};
        const GridCards cards(
            model, {texts, background, 300, QSize(600, 300), drawnAtCoordinates, coordinates, palettes});

        const FontPreviewCard first = cards.card(0);
        QCOMPARE(first.props().fontFamily, QStringLiteral("Alpha"));
        QCOMPARE(first.props().textStyle, std::optional<TextStyle>(alpha));
        QVERIFY(first.props().isFavorite && !first.props().isSelected && !first.props().isNotInstalled);
        QCOMPARE(first.props().coordinates, coordinates);
        QCOMPARE(first.props().cardWidth, 300.0);
        QCOMPARE(first.props().backgroundSize, QSize(600, 300));
        const FontPreviewCard second = cards.card(1);
        QVERIFY(second.props().isSelected && second.props().isNotInstalled && !second.props().isFavorite);
        QCOMPARE(second.props().foreignCharacters, QStringLiteral("あ"));
        QVERIFY(second.props().coordinates.isEmpty());
        // A family's colour palette is its own.
        QCOMPARE(first.props().palette, 0);
        QCOMPARE(second.props().palette, 2);
        // The picture's props leave out the header's marks, which no text depends on.
        QVERIFY(cards.pictureProps(1).foreignCharacters.isEmpty());

        // Only a family whose face is prepared has texts to draw, each in its slot, sized for the picture.
        QList<TextLayerRenderer::Request> requests;
        for (int index : {0, 1})
            cards.appendTexts(requests, index, QRect(0, 0, 400, 230), 2);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).owner, QStringLiteral("Alpha"));
        QCOMPARE(requests.at(0).slot, 0);
        // At width 400 a 600 x 300 background is 400 * 300 / 600 = 200 high.
        QCOMPARE(requests.at(0).params.maxSize, QSizeF(400, 200));
        QCOMPARE(requests.at(0).params.devicePixelRatio, 2.0);
        QCOMPARE(requests.at(0).params.coordinates, coordinates);
    }

    // The lists are compared index by index. Text 0 only moved, so it is absent from restyled;
    // text 2 changed both position and weight and appears in both lists.
    void editsAreToldApartFromMoves()
    {
        const PreviewTextConfig text(QStringLiteral("Aa"), QPointF(0.5, 0.5), 0.1, 400, 0xFF000000,
                                     0xFF000000, 0);
        const QList<PreviewTextConfig> before{text, text, text};
        const QList<PreviewTextConfig> after{text.copyWith({.position = QPointF(0.1, 0.2)}), text,
                                             text.copyWith({.position = QPointF(0, 0), .fontWeight = 700})};
        const PreviewTextParams::Changes changes = PreviewTextParams::changes(before, after);
        QCOMPARE(changes.moved, (QList<int>{0, 2}));
        QCOMPARE(changes.restyled, QList<int>{2});
        QVERIFY(PreviewTextParams::changes(before, before).moved.isEmpty());
        QVERIFY(PreviewTextParams::changes(before, before).restyled.isEmpty());
    }
};

GLYPHORA_TEST_MAIN(TestCardGeometry)
#include "tst_card_geometry.moc"
