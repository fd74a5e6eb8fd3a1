/*
 * Drives a FontPreviewPage through its state object and through mouse events, then reads back its
 * widgets, the grid's layout and the model's signals. Fonts come from a fake source whose requests
 * stay open until a test finishes or fails them, so the loading phase can be held for as long as a
 * test needs it. Most tests start from makePage, which answers the page's first load; the layout
 * tests call the grid's calculation directly. Results that need the event loop are polled with the
 * QTRY macros, while a plain check right after a call demands that the change is there at once.
 */
#include "page_fixture.h"
#include "test_main.h"
#include "test_page.h"
#include "text/font_face_loader.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_list_model.h"
#include "ui/grid/font_preview_card.h"
#include "ui/pages/font_preview_page.h"
#include "ui/settings/card_size_bar.h"
#include "ui/widgets/message_bar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

class TestFontPreviewPage : public QObject, protected PageFixture {
    Q_OBJECT

    std::unique_ptr<FontPreviewPage> m_page;

    // Shows a page, answers its newest font request with families and returns once the loading
    // state has ended. The settings panel may still be sliding open then, so tests that depend on
    // final widths wait for settingsPanelFactor() to reach 1.
    FontPreviewPage& makePage(const QStringList& families)
    {
        // Without a picture the card's picture area is white and twice as wide as high.
        m_page = TestPage::show(m_fonts, m_favorites.get());
        m_fonts.finishLast(families);
        // The QTRY macros contain a bare return, which would not compile in a function returning a
        // reference, hence the lambda. On a timeout the failure is recorded but the page is still
        // returned.
        [&] { QTRY_VERIFY(!m_page->state().isLoading()); }();
        return *m_page;
    }

private slots:
    void init() { makeFavorites(); }
    void cleanup()
    {
        m_page.reset();
        // The source is shared by the tests, so the list is emptied for request indexes and counts
        // to start from zero in the next one.
        m_fonts.requests.clear();
    }

    void contentFollowsTheState()
    {
        m_page = std::make_unique<FontPreviewPage>(
            FontPreviewPageState::Dependencies{.fontSource = m_fonts.source(),
                                               .favoritesManager = m_favorites.get(),
                                               .stylePreparer = TestPage::anyStyle});
        // The content stack switches between the progress indicator, the "No fonts found" label
        // and the grid.
        auto* content = m_page->findChild<QStackedWidget*>();
        QCOMPARE(content->currentIndex(), 0); // progress indicator
        m_fonts.finishLast({});
        QTRY_COMPARE(content->currentWidget()->objectName(), QStringLiteral("noFontsFound"));
        QCOMPARE(qobject_cast<QLabel*>(content->currentWidget())->text(), QStringLiteral("No fonts found"));
        // A new load brings the progress indicator back at once, before the source has answered.
        m_page->state().initializeFonts();
        QCOMPARE(content->currentIndex(), 0);
        m_fonts.finishLast({"A"});
        QTRY_COMPARE(content->currentWidget(), m_page->grid());
        // A search without a match shows the same label as an empty font list, although family A
        // is still loaded.
        m_page->state().setSearchText("zzz");
        QCOMPARE(content->currentWidget()->objectName(), QStringLiteral("noFontsFound"));
    }

    void panelStates()
    {
        FontPreviewPage& page = makePage({"A", "B"});
        QVERIFY(!page.settingsTab()->isVisible());
        QVERIFY(!page.cardSizeBar()->isVisible());
        // The right inset is 8 while the panel is open and grows to 48 when it is closed, checked
        // below.
        QCOMPARE(page.grid()->values().rightInset, 8);
        // The open panel takes 0.3 of the page's width, 1280 * 0.3 = 384, reached only when the
        // slide has ended, so the width is polled.
        QTRY_COMPARE(page.sidePlace()->width(), int(1280 * 0.3));

        page.state().toggleSettingsPanel();
        // These checks do not wait: the tab, the size bar and the grid's inset change with the
        // toggle, not at the end of the slide.
        QVERIFY(page.settingsTab()->isVisible());
        QVERIFY(page.cardSizeBar()->isVisible());
        QVERIFY(!page.sidePlace()->isVisible());
        QCOMPARE(page.grid()->values().rightInset, 48);
        // QRect::right() is left + width - 1, so a tab flush with the page's edge ends at the
        // page's width minus 1.
        QCOMPARE(page.settingsTab()->geometry().right(), page.width() - 1);

        page.cardSizeBar()->chip(CardSize::medium)->click();
        QCOMPARE(page.state().cardSize(), CardSize::medium);
        QCOMPARE(page.grid()->values().cardWidth, 600.0);
        page.settingsTab()->click();
        QVERIFY(page.state().isSettingsPanelOpen());
        QVERIFY(!page.cardSizeBar()->isVisible());
    }

    // The panel widens over 300 ms on the ease-in-out curve, and a toggle midway turns it round from
    // where it is.
    void panelSlidesAndTurnsRoundWhereItIs()
    {
        m_page = TestPage::show(m_fonts, m_favorites.get());
        FontPreviewPage& page = *m_page;
        // No font request is answered here: the panel slides open on a shown page whether or not
        // the fonts have loaded.
        QVERIFY(page.settingsPanelFactor() < 0.5);
        QTRY_COMPARE(page.settingsPanelFactor(), 1.0);
        QCOMPARE(page.sidePlace()->width(), int(1280 * 0.3));

        page.state().toggleSettingsPanel();
        QVERIFY(!page.state().isSettingsPanelOpen());
        // 100 ms into the slide, however busy the machine is.
        page.settingsPanelAnimation()->setCurrentTime(100);
        const double reached = page.settingsPanelFactor();
        QVERIFY(reached > 0.0 && reached < 1.0);
        page.state().toggleSettingsPanel();
        QVERIFY(page.state().isSettingsPanelOpen());
        // The two reads are a moment apart and the animation may have moved on between them, so a
        // difference below 0.2 is accepted.
        QVERIFY(std::abs(page.settingsPanelFactor() - reached) < 0.2);
        QTRY_COMPARE(page.settingsPanelFactor(), 1.0);
        QCOMPARE(page.sidePlace()->width(), int(1280 * 0.3));

        page.state().toggleSettingsPanel();
        // The fuzzy comparison of doubles matches 0.0 only with an exact zero, so this waits for
        // the very end of the slide.
        QTRY_COMPARE(page.settingsPanelFactor(), 0.0);
        QCOMPARE(page.settingsPanelAnimation()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(page.sidePlace()->width(), 0);
    }

    // At every step of the panel's slide the grid is told the width it ends at, whether or not its layout
    // has followed the step yet, so the texts drawn meanwhile are those it shows at the end.
    void gridIsToldTheWidthItEndsAt()
    {
        FontPreviewPage& page = makePage({"A", "B"});
        QList<int> told;
        connect(page.settingsPanelAnimation(), &QVariantAnimation::valueChanged, this,
                [&] { told.append(page.grid()->widthToCome()); });
        QTRY_COMPARE(page.settingsPanelFactor(), 1.0);
        // Zero means that no other width is to come; such reports are dropped from the list before
        // the widths are compared.
        QCOMPARE(page.grid()->widthToCome(), 0);
        told.removeAll(0);
        // Without this the loop below would also pass on an empty list, had the slide ended before
        // it was observed.
        QVERIFY(told.size() > 2);
        for (const int width : std::as_const(told))
            QCOMPARE(width, page.grid()->viewport()->width());
    }

    void gridLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<int>("rightInset");
        QTest::addColumn<int>("columns");
        // Of 896, 8 on the left and 8 on the right leave 880. Two columns would be (880 - 8) / 2 =
        // 436 wide, over 400, so there are three of (880 - 16) / 3 = 288.
        QTest::newRow("896 wide, 400 cards") << 896 << 400.0 << 8 << 3;
        // The limit itself is allowed: 824 - 16 = 808, and two columns are exactly (808 - 8) / 2 =
        // 400 wide.
        QTest::newRow("824 wide, 400 cards") << 824 << 400.0 << 8 << 2;
        // One column is the least there is; its cell shrinks to 200 - 8 - 48 = 144.
        QTest::newRow("narrower than a card") << 200 << 300.0 << 48 << 1;
        // 2560 - 56 = 2504 gives four columns of 620, over 600, so five of (2504 - 32) / 5 =
        // 494.4.
        QTest::newRow("2560 wide, 600 cards") << 2560 << 600.0 << 48 << 5;
    }
    void gridLayout()
    {
        QFETCH(int, width);
        QFETCH(double, cardWidth);
        QFETCH(int, rightInset);
        QFETCH(int, columns);
        const auto layout = FontGridView::layoutFor(width, 10, cardWidth, 1.5, rightInset);
        QCOMPARE(layout.columns, columns);
        QVERIFY(layout.cellWidth <= cardWidth);
        // Cells, the gaps of 8 between them, the left margin of 8 and the right inset must add up
        // to the full width, with nothing left over.
        QCOMPARE(layout.cellWidth * columns + 8 * (columns - 1) + 8 + rightInset, double(width));
        QCOMPARE(layout.cellHeight, layout.cellWidth / 1.5);
    }

    // Cells narrower than the card width (the panel open) still hold the header and the whole picture.
    void cellsFitTheirCards_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rightInset");
        QTest::addColumn<QSize>("imageSize");
        QTest::newRow("panel open, landscape") << 896 << 8 << QSize(1600, 900);
        QTest::newRow("panel closed, landscape") << 1280 << 48 << QSize(1600, 900);
        QTest::newRow("panel open, portrait") << 896 << 8 << QSize(900, 1600);
    }
    void cellsFitTheirCards()
    {
        QFETCH(int, width);
        QFETCH(int, rightInset);
        QFETCH(QSize, imageSize);
        const auto layout = FontGridView::layoutFor(
            width, 10, 400.0, FontPreviewPageState::cellAspectRatio(400.0, imageSize), rightInset, imageSize);
        FontPreviewCard::Props props;
        props.fontFamily = QStringLiteral("F");
        props.textStyle = TextStyle();
        // A hundredth of the size, such as 16 x 9 for 1600 x 900, keeps the picture's shape
        // without allocating the large image.
        props.background = QImage(imageSize / 100, QImage::Format_RGB32);
        const int needed = FontPreviewCard(props).heightForWidth(int(layout.cellWidth));
        // The card is asked with the cell's width cut to whole pixels, so its height may differ
        // from the cell's by up to one.
        QVERIFY2(std::abs(layout.cellHeight - needed) <= 1.0,
                 qPrintable(QStringLiteral("cell %1 high, card %2").arg(layout.cellHeight).arg(needed)));
    }

    void compareModeLeavesCellsEmpty()
    {
        QStringList families;
        for (int i = 0; i < 100; ++i)
            families << QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0'));
        FontPreviewPage& page = makePage(families);
        // Ticked out of name order, so the check below can tell the order of ticking from the
        // order of names.
        for (const char* family : {"F050", "F007", "F099"})
            page.state().setSelected(family, true);
        page.state().toggleCompareMode();
        // Switching to compare mode starts a new load, which needs its own answer.
        m_fonts.finishLast(families);
        QTRY_COMPARE(page.grid()->model()->families().mid(0, 3), (QStringList{"F050", "F007", "F099"}));
        // The families that are not ticked keep their rows in the model; their cells are there but
        // hold no card.
        QCOMPARE(page.grid()->model()->families().size(), 100);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(page.grid()->hasCard(i), i < 3);
    }

    void lazyGridWithManyFamilies()
    {
        QStringList families;
        for (int i = 0; i < 20000; ++i)
            families << QStringLiteral("Family %1").arg(i, 5, 10, QLatin1Char('0'));
        FontPreviewPage& page = makePage(families);
        FontGridView* grid = page.grid();
        const int onScreen = int(grid->visibleIndexes().size());
        // The bound of 4 * 6 = 24 cells is tiny beside 20000 families, so a grid that made a cell
        // for each one would fail here.
        QVERIFY2(onScreen > 0 && onScreen <= 4 * 6, qPrintable(QString::number(onScreen)));
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        const QList<int> atEnd = grid->visibleIndexes();
        // At the end the view can cut through one more row than at the top, hence one row's worth
        // of extra cells.
        QVERIFY(atEnd.size() <= onScreen + grid->gridLayout().columns);
        QCOMPARE(atEnd.last(), 19999);
        // Styles are asked for the families on screen first. The settings panel may still be sliding open,
        // adding rows above the end, so the view is kept at the end.
        QTRY_VERIFY([&] {
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            return page.state().fontStyles().contains("Family 19999");
        }());
    }

    void dragMovesTheTextOnEveryCard()
    {
        FontPreviewPage& page = makePage({"A", "B", "C"});
        FontGridView* grid = page.grid();
        QTRY_COMPARE(page.state().fontStyles().size(), 3);
        // Until the settings panel is open the cards narrow and their texts are drawn for the width to come.
        QTRY_COMPARE(page.settingsPanelFactor(), 1.0);
        QTRY_VERIFY(grid->layersReady());
        const QRect first = grid->cellRect(0);
        const QRect third = grid->cellRect(2);
        const QImage before = grid->viewport()->grab().toImage();
        // Press on the first text's block (at (0.5, 0.8) of the picture), drag to the top-left corner.
        const QPoint press(first.center().x(), first.top() + 30 + int(first.width() / 2.0 * 0.8));
        // The press allows 30 for the header and half the cell's width for the picture's height.
        // In a cell 288 wide it lands 30 + 115 = 145 below the top.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, press);
        // The drag ends 50 pixels beyond the corner in both directions, so the position has to be
        // held at (0, 0) rather than turn negative.
        QTest::mouseMove(grid->viewport(), first.topLeft() - QPoint(50, 50));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, first.topLeft() - QPoint(50, 50));
        QCOMPARE(page.state().previewTexts()[0].position(), QPointF(0.0, 0.0));
        // Checked without waiting: moving a text leaves the layers ready.
        QVERIFY(grid->layersReady());
        const QImage after = grid->viewport()->grab().toImage();
        // The mouse never touched the third card; its picture changes because the cards share the
        // text positions.
        QVERIFY(before.copy(third) != after.copy(third));
    }

    void heartOrTickChangesOneRow_data()
    {
        QTest::addColumn<bool>("heart");
        QTest::addColumn<int>("role");
        QTest::newRow("heart") << true << int(FontListModel::FavoriteRole);
        QTest::newRow("tick") << false << int(FontListModel::SelectedRole);
    }
    void heartOrTickChangesOneRow()
    {
        QFETCH(bool, heart);
        QFETCH(int, role);
        FontPreviewPage& page = makePage({"A", "B", "C", "D", "E"});
        // Earlier rows of this test may have left favourites in the shared documents folder.
        if (!page.state().isFavorite("A"))
            page.state().toggleFavorite("A").waitForFinished();
        page.state().setSelected("E", true);
        // Pending reports from preparing A and E are delivered before the spies exist, so they are
        // not counted.
        QCoreApplication::processEvents();
        const FontListModel* model = page.fontList();
        QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);

        if (heart) {
            QFuture<void> saved = page.state().toggleFavorite("C");
            // The state reports favourites again once the file is written; that second report is no change.
            QTRY_VERIFY(saved.isFinished());
            QCoreApplication::processEvents();
        } else {
            page.state().setSelected("C", true);
        }
        QCOMPARE(resets.size(), 0);
        // One change, with the same first and last index and a single role, means that only the
        // row of C at index 2 is repainted.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0][0].toModelIndex(), model->index(2));
        QCOMPARE(changes[0][1].toModelIndex(), model->index(2));
        QCOMPARE(changes[0][2].value<QList<int>>(), QList<int>{role});
        // C may already have been a favourite in the shared folder, in which case the toggle
        // removed it. The heart row therefore expects what the state says, the tick row true.
        QCOMPARE(model->data(model->index(2), role).toBool(), !heart || page.state().isFavorite("C"));
        QCOMPARE(model->data(model->index(0), FontListModel::FavoriteRole).toBool(), true);
        QCOMPARE(model->data(model->index(4), FontListModel::SelectedRole).toBool(), true);

        // Moving a text changes what every card shares, not a row.
        page.state().setTextPosition(0, QPointF(0.3, 0.3));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(resets.size(), 0);
    }

    void cardActionsReachTheState()
    {
        FontPreviewPage& page = makePage({"A", "B"});
        FontGridView* grid = page.grid();
        const QRect cell = grid->cellRect(1);
        // The tick is hit 14 from the cell's left edge, the heart below 16 from its right edge,
        // both 15 down in the header.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(14, 15));
        QCOMPARE(page.state().selectedFonts(), QStringList{"B"});
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 16, cell.top() + 15));
        QTRY_VERIFY(page.state().isFavorite("B"));
        m_favorites->waitForSaves();
        // Neither click starts a load: the single request is the one from when the page was made.
        QCOMPARE(m_fonts.requests.size(), 1u);
    }

    void failuresShowInTheMessageBar()
    {
        FontPreviewPage& page = makePage({"A"});
        page.state().initializeFonts();
        // The expected warning has to be announced before the load fails, and the test fails if it
        // never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error loading fonts: disk gone"));
        // Index 1 is the load started just above; index 0 was answered in makePage.
        m_fonts.fail(1);
        QTRY_COMPARE(page.messageBar()->text(), QStringLiteral("Failed to load fonts"));
        QCOMPARE(page.messageBar()->geometry().bottom(), page.height() - 1);
    }
};

GLYPHORA_TEST_MAIN(TestFontPreviewPage)
#include "tst_font_preview_page.moc"
