/*
 * Checks a card grid's arithmetic without opening a window: how many columns fit, where a cell
 * lies, which cells show, what a point hits and which card a key leads to. Qt Test pairs a slot
 * with the one of the same name ending in _data and runs it once per table row; QFETCH reads the
 * inputs and QTEST compares a result with the named column. The scrolling, hit and paging cases
 * share the fixed layout of twoColumns(), so their expected numbers depend on it. The keyboard
 * cases need no layout, only an entry count, a column count and a predicate that tells which
 * entries have a card.
 */
#include "test_main.h"
#include "ui/grid/card_geometry.h"
#include "ui/grid/grid_geometry.h"
#include "ui/grid/grid_navigation.h"

#include <QTest>

using Layout = GridGeometry::Layout;

namespace {

// Two columns of 404 x 269.33 cells in an 832-pixel viewport: rows every 277.33 pixels from y = 8.
Layout twoColumns()
{
    // The inset at both sides and the gap between cells are both 8, so two columns share 832 - 3 *
    // 8 = 808 pixels, 404 for each. A third column of at least 400 would not fit.
    return GridGeometry::layoutFor(832, 10, 400, 1.5, 8);
}

} // namespace

class TestGridGeometry : public QObject {
    Q_OBJECT
private slots:
    void layoutFitsColumnsAndPictures_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cellWidth");
        QTest::addColumn<double>("cellHeight");
        QTest::addColumn<int>("contentHeight");
        // Ten entries make five rows: 5 * 269.33 + 4 gaps of 8 + 2 insets of 8 = 1394.67, expected
        // as the whole number 1395.
        QTest::newRow("two columns by the aspect ratio")
            << 832 << 10 << QSize() << 2 << 404.0 << 404.0 / 1.5 << 1395;
        // A single column takes its height from the picture instead of the 1.5 ratio: 800 x 400
        // scaled to a width of 400 is 200 high, and the 30 pixels of header and gap make 230. With
        // both insets the content is 246 high.
        QTest::newRow("one column shaped by the picture")
            << 416 << 1 << QSize(800, 400) << 1 << 400.0 << 230.0 << 246;
        // An empty list still gets columns and a cell size; only the content height drops to 0,
        // without even the insets.
        QTest::newRow("no entries, no content") << 832 << 0 << QSize() << 2 << 404.0 << 404.0 / 1.5 << 0;
        // The column count never falls to 0 here: one column shrinks below 400 to the 100 - 16 =
        // 84 pixels left, and its height follows as 84 / 1.5 = 56. Three rows give 3 * 56 + 2 * 8
        // + 16 = 200.
        QTest::newRow("narrower than a card") << 100 << 3 << QSize() << 1 << 84.0 << 56.0 << 200;
    }
    void layoutFitsColumnsAndPictures()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(QSize, imageSize);
        const Layout layout = GridGeometry::layoutFor(width, count, 400, 1.5, 8, imageSize);
        QTEST(layout.columns, "columns");
        QTEST(layout.cellWidth, "cellWidth");
        QTEST(layout.cellHeight, "cellHeight");
        QTEST(layout.contentHeight, "contentHeight");
    }

    // Seen at a thumbnail's size: cells of exactly the picture and the header, as many to a row as fit.
    void exactLayoutKeepsThePictureSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("contentHeight");
        QTest::newRow("168 x 94 beside the open panel") << 896 << QSize(168, 94) << 5 << 16 + 2 * 124 + 8;
        // A row of n cells needs n * 176 - 8 pixels plus 16 for the insets, because the last cell
        // has no gap after it. Five cells therefore need 888, and at 887 the next case must fall
        // back to four columns and a third row.
        QTest::newRow("five fit exactly") << 5 * 176 - 8 + 16 << QSize(168, 94) << 5 << 16 + 2 * 124 + 8;
        QTest::newRow("one pixel short of five")
            << 5 * 176 - 8 + 15 << QSize(168, 94) << 4 << 16 + 3 * 124 + 16;
        // Unlike layoutFor, the cell is not shrunk to the width: it stays 360 wide in a viewport
        // of 100. Ten rows of 202 + 30 = 232 have nine gaps between them, 72 pixels.
        QTest::newRow("narrower than a card keeps its size")
            << 100 << QSize(360, 202) << 1 << 16 + 10 * 232 + 72;
    }
    void exactLayoutKeepsThePictureSize()
    {
        QFETCH(int, width);
        QFETCH(QSize, picture);
        const Layout layout = GridGeometry::exactLayoutFor(width, 10, picture, 8);
        QTEST(layout.columns, "columns");
        QCOMPARE(layout.cellWidth, double(picture.width()));
        QCOMPARE(layout.cellHeight,
                 double(CardGeometry::headerHeight + CardGeometry::pictureGap + picture.height()));
        QTEST(layout.contentHeight, "contentHeight");
        // The rectangle must not gain a pixel from rounding, or the picture would no longer be
        // shown at its own size.
        QCOMPARE(GridGeometry::cellRect(1, layout, 0).size(), QSize(picture.width(), int(layout.cellHeight)));
    }

    void cellsFollowTheScroll_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("scrollTop");
        QTest::addColumn<QRect>("cell");
        // Fractional edges are widened to whole pixels: the cell ends at 8 + 269.33 = 277.33, so
        // the rectangle reaches 278 and is 270 high. The second row starts at 285.33, which
        // becomes 285.
        QTest::newRow("first") << 0 << 0 << QRect(8, 8, 404, 270);
        QTest::newRow("second row, second column") << 3 << 0 << QRect(420, 285, 404, 270);
        QTest::newRow("scrolled by 100") << 3 << 100 << QRect(420, 185, 404, 270);
        QTest::newRow("scrolled past") << 0 << 400 << QRect(8, -392, 404, 270);
    }
    void cellsFollowTheScroll()
    {
        QFETCH(int, index);
        QFETCH(int, scrollTop);
        QTEST(GridGeometry::cellRect(index, twoColumns(), scrollTop), "cell");
    }

    void visibleRangeCoversTheViewport_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("scrollTop");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<int>>("visible");
        // A partly shown row counts as visible: the third row starts at 562.67, inside the 600
        // pixels, so its entries 4 and 5 belong to the range.
        QTest::newRow("top") << 10 << 0 << 600 << QList<int>{0, 1, 2, 3, 4, 5};
        // The viewport covers 300 to 600. The first row ended at 277.33 and is left out, while the
        // second, from 285.33 to 554.67, is cut at its top but still included.
        QTest::newRow("middle") << 10 << 300 << 300 << QList<int>{2, 3, 4, 5};
        QTest::newRow("end, a short list") << 10 << 1000 << 600 << QList<int>{6, 7, 8, 9};
        // The layout was made for ten entries, so the count passed here must be what ends the
        // range at 8.
        QTest::newRow("last row half full") << 9 << 1000 << 600 << QList<int>{6, 7, 8};
        QTest::newRow("empty list") << 0 << 0 << 600 << QList<int>{};
    }
    void visibleRangeCoversTheViewport()
    {
        QFETCH(int, count);
        QFETCH(int, scrollTop);
        QFETCH(int, height);
        QTEST(GridGeometry::visibleIndexes(twoColumns(), count, scrollTop, height), "visible");
        // Every visible cell meets the viewport, and the cells just outside the range do not.
        const QRect viewport(0, 0, 832, height);
        const QList<int> visible = GridGeometry::visibleIndexes(twoColumns(), count, scrollTop, height);
        for (int index : visible)
            QVERIFY(GridGeometry::cellRect(index, twoColumns(), scrollTop).intersects(viewport));
        // With two columns, index - 2 is the cell straight above. A range that starts in the first
        // row has no such cell, hence the guard.
        if (!visible.isEmpty() && visible.first() >= 2)
            QVERIFY(
                !GridGeometry::cellRect(visible.first() - 2, twoColumns(), scrollTop).intersects(viewport));
    }

    void pointsFindTheirCell_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("scrollTop");
        QTest::addColumn<int>("index");
        QTest::newRow("first cell") << QPoint(20, 20) << 0 << 0;
        QTest::newRow("second column") << QPoint(500, 20) << 0 << 1;
        // The first column ends at 412 and the second starts at 420, so 415 lies in the gap. Gaps
        // and insets belong to no cell and give -1.
        QTest::newRow("between the columns") << QPoint(415, 20) << 0 << -1;
        QTest::newRow("inset") << QPoint(3, 3) << 0 << -1;
        // The scroll is added to the point before the row is found: 20 + 560 = 580 lies past
        // 562.67, where the third row starts, and its first entry is 2 * 2 = 4.
        QTest::newRow("scrolled to the third row") << QPoint(20, 20) << 560 << 4;
        QTest::newRow("past the last entry") << QPoint(500, 500) << 1000 << -1;
    }
    void pointsFindTheirCell()
    {
        QFETCH(QPoint, point);
        QFETCH(int, scrollTop);
        QTEST(GridGeometry::indexAt(point, twoColumns(), 9, scrollTop, 600), "index");
    }

    void rowsPerPage_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("rows");
        QTest::newRow("two rows and a bit") << 600 << 2;
        QTest::newRow("exactly one row pitch") << 278 << 1;
        // Whole row pitches of 277.33 are counted, so 600 gives 2 and 2000 gives 7. Here the
        // quotient is 0 and is raised to 1, since paging by no rows would leave the keys without
        // effect.
        QTest::newRow("less than a row still pages") << 100 << 1;
        QTest::newRow("tall") << 2000 << 7;
    }
    void rowsPerPage()
    {
        QFETCH(int, height);
        QTEST(GridGeometry::rowsPerPage(twoColumns(), height), "rows");
    }

    void scrollShowsTheCellWithItsRing_data()
    {
        QTest::addColumn<QRect>("cell");
        QTest::addColumn<int>("by");
        QTest::newRow("shown") << QRect(8, 100, 400, 200) << 0;
        // The result is the change to add to the scroll position. It leaves 8 pixels beyond the
        // cell for the ring: a top at -50 needs -58, and in the next case a bottom at 700 needs
        // 700 + 8 - 600 = 108.
        QTest::newRow("above") << QRect(8, -50, 400, 200) << -58;
        QTest::newRow("below") << QRect(8, 500, 400, 200) << 108;
        // Both edges cannot fit, so the top wins: 300 - 8 = 292.
        QTest::newRow("taller than the viewport: its top") << QRect(8, 300, 400, 800) << 292;
    }
    void scrollShowsTheCellWithItsRing()
    {
        QFETCH(QRect, cell);
        QTEST(GridGeometry::scrollToShow(cell, 600), "by");
    }

    void focusRingLiesAroundTheCard()
    {
        const QRect cell(8, 8, 400, 300);
        // The ring lies 3 pixels outside the card on every side, so 400 x 250 becomes 406 x 256. A
        // card height of 0 stands for the whole cell, and one above the cell's 300 is cut to it.
        QCOMPARE(GridGeometry::focusRing(cell, 250), QRectF(5, 5, 406, 256));
        QCOMPARE(GridGeometry::focusRing(cell, 0), QRectF(5, 5, 406, 306));
        QCOMPARE(GridGeometry::focusRing(cell, 900), QRectF(5, 5, 406, 306));
        const QRegion area = GridGeometry::focusRingArea(GridGeometry::focusRing(cell, 250), 12);
        // The stroke and its antialiased edge, not the card inside it.
        QVERIFY(area.contains(QPoint(4, 100)) && area.contains(QPoint(200, 262)));
        QVERIFY(!area.contains(QPoint(200, 100)));
        // A null ring must give nothing to repaint, not a small region around the origin.
        QVERIFY(GridGeometry::focusRingArea(QRectF(), 12).isEmpty());
    }

    void keysStepToCards_data()
    {
        QTest::addColumn<int>("cardsEvery"); // 1: every entry has a card; 2: every other one
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("rowsPerPage");
        QTest::addColumn<int>("target"); // -2: not a moving key
        // Seven entries in three columns: rows 0-2, 3-5 and 6.
        QTest::newRow("right from none") << 1 << int(Qt::Key_Right) << -1 << 1 << 0;
        // Left and Right walk the entries in order and ignore row ends, whereas Up and Down move
        // by the column count of 3.
        QTest::newRow("right wraps to the next row") << 1 << int(Qt::Key_Right) << 2 << 1 << 3;
        QTest::newRow("right past the end") << 1 << int(Qt::Key_Right) << 6 << 1 << -1;
        QTest::newRow("left from the first") << 1 << int(Qt::Key_Left) << 0 << 1 << -1;
        QTest::newRow("up a row") << 1 << int(Qt::Key_Up) << 4 << 1 << 1;
        QTest::newRow("up from the first row") << 1 << int(Qt::Key_Up) << 1 << 1 << -1;
        QTest::newRow("down a row") << 1 << int(Qt::Key_Down) << 1 << 1 << 4;
        // 5 + 3 = 8 lies past the last entry, so the move is cut to 6. Down at the end keeps the
        // card, unlike Right at the end, which gives -1.
        QTest::newRow("down onto a shorter row") << 1 << int(Qt::Key_Down) << 5 << 1 << 6;
        QTest::newRow("down from the last row stays") << 1 << int(Qt::Key_Down) << 6 << 1 << 6;
        QTest::newRow("page down") << 1 << int(Qt::Key_PageDown) << 0 << 2 << 6;
        QTest::newRow("page up") << 1 << int(Qt::Key_PageUp) << 6 << 1 << 3;
        QTest::newRow("home") << 1 << int(Qt::Key_Home) << 4 << 1 << 0;
        QTest::newRow("end") << 1 << int(Qt::Key_End) << 0 << 1 << 6;
        QTest::newRow("not a moving key") << 1 << int(Qt::Key_A) << 0 << 1 << -2;
        QTest::newRow("right skips an entry without a card") << 2 << int(Qt::Key_Right) << 0 << 1 << 2;
        // With every other entry, the cards are 0, 2, 4 and 6. Up from 4 aims at 1, which has
        // none, and searches on backwards to 0; Down from 2 aims at 5 and searches forwards to 6.
        QTest::newRow("up to the nearest card before") << 2 << int(Qt::Key_Up) << 4 << 1 << 0;
        QTest::newRow("down to the nearest card after") << 2 << int(Qt::Key_Down) << 2 << 1 << 6;
        // Page Down aims at 3 and takes the card before it, 2, which is still ahead of the start.
        QTest::newRow("page down lands on a card") << 2 << int(Qt::Key_PageDown) << 0 << 1 << 2;
    }
    void keysStepToCards()
    {
        QFETCH(int, cardsEvery);
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, rowsPerPage);
        const GridNavigation navigation(7, 3, [cardsEvery](int index) { return index % cardsEvery == 0; });
        // An empty optional means the key is not for the grid, while -1 is an answer: no card in
        // that direction. The -2 keeps the two apart.
        QTEST(navigation.target(key, from, rowsPerPage).value_or(-2), "target");
    }

    void currentCardFollowsItsFamily_data()
    {
        QTest::addColumn<int>("cardsEvery");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("current");
        // A row of 0 or more is where the family is now, and it outweighs the previous index. Only
        // with -1 does the previous index decide, cut to the last entry when the list became
        // shorter.
        QTest::newRow("family still listed") << 1 << 3 << 5 << 3;
        QTest::newRow("family gone: the card at its place") << 1 << -1 << 4 << 4;
        QTest::newRow("family gone past the end: the last") << 1 << -1 << 10 << 6;
        QTest::newRow("none before, none after") << 1 << -1 << -1 << -1;
        QTest::newRow("family lost its card: the one before") << 2 << 3 << 3 << 2;
        QTest::newRow("family gone, no card at its place: the next") << 2 << -1 << 1 << 2;
    }
    void currentCardFollowsItsFamily()
    {
        QFETCH(int, cardsEvery);
        QFETCH(int, row);
        QFETCH(int, previous);
        const GridNavigation navigation(7, 3, [cardsEvery](int index) { return index % cardsEvery == 0; });
        QTEST(navigation.followed(row, previous), "current");
    }

    // Keys that act on the current card itself; held Ctrl, Alt or Meta leave them to the window's shortcuts.
    void keysActOnTheCard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("action");
        using A = GridNavigation::CardAction;
        QTest::newRow("space ticks") << int(Qt::Key_Space) << 0 << int(A::toggleSelection);
        QTest::newRow("ctrl+space does not")
            << int(Qt::Key_Space) << int(Qt::ControlModifier) << int(A::none);
        QTest::newRow("menu key") << int(Qt::Key_Menu) << 0 << int(A::openMenu);
        QTest::newRow("shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << int(A::openMenu);
        QTest::newRow("F10 alone") << int(Qt::Key_F10) << 0 << int(A::none);
        QTest::newRow("enter") << int(Qt::Key_Return) << 0 << int(A::openDetails);
        // The keypad modifier comes with the key itself and must not count as a held modifier, or
        // this Enter would do nothing.
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << int(A::openDetails);
        QTest::newRow("F for the heart") << int(Qt::Key_F) << 0 << int(A::toggleFavorite);
        QTest::newRow("ctrl+F is the search") << int(Qt::Key_F) << int(Qt::ControlModifier) << int(A::none);
        QTest::newRow("arrows move instead") << int(Qt::Key_Right) << 0 << int(A::none);
    }
    void keysActOnTheCard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QTEST(int(GridNavigation::cardAction(key, modifiers)), "action");
    }
};

GLYPHORA_TEST_MAIN(TestGridGeometry)
#include "tst_grid_geometry.moc"
