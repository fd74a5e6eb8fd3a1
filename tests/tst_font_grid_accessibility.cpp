/*
 * Shows a complete FontPreviewPage filled from fake font lists, operates it through accessible
 * interfaces, keys and menus, and compares the outcome with the page's state and its grid.
 * makePage answers the first list and waits until the layout has settled; makeFocusedPage also
 * gives the grid the keyboard focus, which the key tests need. A later list is asked for and
 * answered by reload. The expected names mostly come from the grid's own view of its visible
 * cards, so the tests do not depend on how many fit.
 */
#include "page_fixture.h"
#include "test_main.h"
#include "test_page.h"
#include "text/font_face_loader.h"
#include "ui/actions/card_menu.h"
#include "ui/app_theme.h"
#include "ui/filter/font_filter_bar.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_list_model.h"
#include "ui/pages/font_preview_page.h"
#include "ui/settings/card_size_bar.h"
#include "ui/settings/settings_panel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

namespace {
// The number has two digits, counted from 0, so "Family 02" is the card at index 2, and sorting by
// name keeps the order of the numbers up to 99.
QStringList families(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("Family %1").arg(i, 2, 10, QLatin1Char('0')));
    return names;
}

// Direct children only, in the order the interface gives them, so a comparison with this list
// checks the order as well.
QStringList childNames(QAccessibleInterface* iface)
{
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i)
        names.append(iface->child(i)->text(QAccessible::Name));
    return names;
}

// The grid's own account of what is on screen, in names. It is the yardstick for what the
// accessible list must report.
QStringList visibleFamilies(const FontGridView& grid)
{
    QStringList names;
    for (int index : grid.visibleCards())
        names.append(grid.model()->family(index));
    return names;
}

// Every control a screen reader can reach under root that has no name: "role @ object name".
void collectUnnamed(QAccessibleInterface* iface, QStringList& unnamed)
{
    // Only roles a user operates or lands on. Plain containers and labels may be nameless without
    // being reported.
    static const QList<QAccessible::Role> controls{
        QAccessible::Button,       QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::ComboBox,
        QAccessible::EditableText, QAccessible::Slider,   QAccessible::ListItem,    QAccessible::List};
    // A hidden or off-screen element is left out together with everything below it, so a closed
    // panel adds nothing to the result.
    const QAccessible::State state = iface->state();
    if (state.invisible || state.offscreen)
        return;
    // Trimmed first, so a name made of spaces counts as missing.
    if (controls.contains(iface->role()) && iface->text(QAccessible::Name).trimmed().isEmpty()) {
        // Not every accessible element has a QObject behind it; those are reported with "?" in
        // place of a name.
        const QObject* object = iface->object();
        unnamed.append(QStringLiteral("%1 @ %2").arg(qAccessibleRoleString(iface->role()),
                                                     object ? object->objectName() + " (" +
                                                                  object->metaObject()->className() + ")"
                                                            : QStringLiteral("?")));
    }
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface* child = iface->child(i))
            collectUnnamed(child, unnamed);
    }
}

} // namespace

// What a screen reader and a keyboard user can do with the workspace: the cards painted by the grid are
// listed, named and operable through their accessible interfaces, and the keyboard moves among the cards
// and ticks them.
class TestFontGridAccessibility : public QObject, protected PageFixture {
    Q_OBJECT

    std::unique_ptr<FontPreviewPage> m_page;

    // Replaces the page of the test and returns it once the list is in and the side panel has its
    // full width. The page stays owned by m_page.
    FontPreviewPage& makePage(const QStringList& names)
    {
        m_page = TestPage::show(m_fonts, m_favorites.get());
        m_fonts.finishLast(names);
        // The QTRY macros contain a plain return, which would not compile in a function that
        // returns a reference, so they sit in a lambda called on the spot. A timeout ends only the
        // lambda: the failure is recorded and the page is returned all the same.
        [&] {
            QTRY_VERIFY(!m_page->state().isLoading());
            // The panel slides open at start; the grid's columns settle when it is fully open.
            QTRY_COMPARE(m_page->sidePlace()->width(), int(1280 * 0.3));
        }();
        return *m_page;
    }
    FontPreviewPage& makeFocusedPage(const QStringList& names)
    {
        FontPreviewPage& page = makePage(names);
        page.activateWindow();
        // Key presses reach the focus widget of an active window only, so the focus is set after
        // this wait.
        [&] { QVERIFY(QTest::qWaitForWindowActive(&page)); }();
        // Given as if by the Tab key, after which the first visible card is the current one.
        page.grid()->setFocus(Qt::TabFocusReason);
        return page;
    }
    // Makes the state ask for its list again and answers with these names. When it returns, the
    // page shows the new list, but interfaces fetched earlier are still the old objects.
    void reload(const QStringList& names)
    {
        m_page->state().initializeFonts();
        m_fonts.finishLast(names);
        QTRY_VERIFY(!m_page->state().isLoading());
    }
    // Qt owns and caches the interface, so callers must not delete it.
    QAccessibleInterface* gridInterface() { return QAccessible::queryAccessibleInterface(m_page->grid()); }
    // Finds a card by its accessible name among the listed ones. A family that is scrolled away is
    // not listed and gives null, and the tests use the result unchecked, so they ask only for
    // cards in view.
    QAccessibleInterface* cardInterface(const QString& family)
    {
        QAccessibleInterface* grid = gridInterface();
        for (int i = 0; i < grid->childCount(); ++i) {
            if (grid->child(i)->text(QAccessible::Name) == family)
                return grid->child(i);
        }
        return nullptr;
    }

private slots:
    // Runs before each test, so that every page starts with freshly made favorites.
    void init() { makeFavorites(); }
    // Runs after each test, also a failed one. The page goes first, before anything it was built
    // on is made anew, and requests left open do not reach the next test.
    void cleanup()
    {
        m_page.reset();
        m_fonts.requests.clear();
    }

    void gridListsTheVisibleCards()
    {
        // More cards than the window can show, so that some are off screen.
        FontPreviewPage& page = makePage(families(40));
        FontGridView* grid = page.grid();
        QAccessibleInterface* list = gridInterface();
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Fonts"));
        const QStringList top = visibleFamilies(*grid);
        // The lower bound makes child 1 exist; the upper one makes sure that there is something to
        // scroll to. Without it the second half would prove nothing.
        QVERIFY(top.size() >= 3 && top.size() < 40);
        QCOMPARE(childNames(list), top);

        // Not the first child, so that an index that is always 0 would be noticed.
        QAccessibleInterface* card = list->child(1);
        QCOMPARE(card->role(), QAccessible::ListItem);
        QCOMPARE(card->parent(), list);
        QCOMPARE(list->indexOfChild(card), 1);
        // The accessible rectangle is in screen coordinates and the cell's in those of the
        // viewport, so only their sizes can be compared.
        QCOMPARE(card->rect().size(), grid->cellRect(grid->visibleCards()[1]).size());
        // childAt takes screen coordinates, as rect gives them, so the centre of the card must
        // lead back to the card.
        QCOMPARE(list->childAt(card->rect().center().x(), card->rect().center().y()), card);
        QCOMPARE(card->childCount(), 2);
        QAccessibleInterface* checkBox = card->child(0);
        QAccessibleInterface* heart = card->child(1);
        QCOMPARE(checkBox->role(), QAccessible::CheckBox);
        QCOMPARE(checkBox->text(QAccessible::Name), QStringLiteral("Select for Comparison"));
        QCOMPARE(heart->text(QAccessible::Name), QStringLiteral("Favorite"));
        QCOMPARE(checkBox->parent(), card);
        // Child and index agree in both directions, for the parts of a card as for the cards of
        // the list.
        QCOMPARE(card->indexOfChild(heart), 1);
        QVERIFY(card->rect().contains(checkBox->rect()));
        QCOMPARE(card->childAt(heart->rect().center().x(), heart->rect().center().y()), heart);
        // The same card is the same object each time it is asked for.
        QCOMPARE(list->child(1), card);

        // Scrolled away, the held card stays valid but off screen; the list names the new cards.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        // A screen reader may hold on to a card while the list scrolls. It must keep its name and
        // stay valid, and only its state tells that it is out of view.
        QVERIFY(card->isValid());
        QVERIFY(card->state().offscreen);
        QCOMPARE(card->text(QAccessible::Name), top[1]);
        QCOMPARE(childNames(list), visibleFamilies(*grid));
        QVERIFY(childNames(list).contains(QStringLiteral("Family 39")));
        // The held card is still valid but no longer a child of the list.
        QVERIFY(!childNames(list).contains(top[1]));
    }

    void compareModeListsOnlyTheSelection()
    {
        FontPreviewPage& page = makePage(families(6));
        // Ticked in the order 04, 02, and the comparison lists them in that order and not by name.
        page.state().setSelected("Family 04", true);
        page.state().setSelected("Family 02", true);
        page.state().toggleCompareMode();
        // Entering the comparison asked for a new list. All six families are answered, and still
        // only the two ticked ones may appear.
        m_fonts.finishLast(families(6));
        QTRY_VERIFY(!page.state().isLoading());
        QCOMPARE(childNames(gridInterface()), (QStringList{"Family 04", "Family 02"}));
    }

    void checkBoxActionTicksTheCard()
    {
        FontPreviewPage& page = makePage(families(5));
        QAccessibleInterface* card = cardInterface("Family 02");
        QAccessibleInterface* checkBox = card->child(0);
        QAccessibleActionInterface* action = checkBox->actionInterface();
        QVERIFY(action);
        // Exactly one action is offered, so a screen reader does not announce the same thing
        // twice.
        QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
        QVERIFY(!checkBox->state().checked);

        // The tick goes through the page's state: the selection, the box, the card and the count
        // in the filter bar must all agree at once.
        action->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(page.state().selectedFonts(), QStringList{"Family 02"});
        QVERIFY(checkBox->state().checked);
        QVERIFY(card->state().checked);
        QCOMPARE(page.filterBar()->values().selectedCount, 1);

        // The card's own toggle does the same.
        card->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(page.state().selectedFonts().isEmpty());
        QVERIFY(!checkBox->state().checked);
    }

    void favoriteButtonToggles()
    {
        FontPreviewPage& page = makePage(families(3));
        QAccessibleInterface* heart = cardInterface("Family 01")->child(1);
        QVERIFY(heart->state().checkable);
        QVERIFY(!heart->state().checked);
        // The favorite is a button that stays pressed: pressing it again takes the mark away.
        heart->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The mark does not have to be there when doAction returns, so this and the checks after
        // it wait.
        QTRY_VERIFY(page.state().isFavorite("Family 01"));
        QTRY_VERIFY(heart->state().checked);
        heart->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!page.state().isFavorite("Family 01"));
        QTRY_VERIFY(!heart->state().checked);
        // Lets the writing of the favorites end within this test.
        m_favorites->waitForSaves();
    }

    void namesFollowAReload()
    {
        makePage({"Alpha", "Beta", "Gamma"});
        // Fetched before the reload and used after it; that is the point of the test.
        QAccessibleInterface* beta = cardInterface("Beta");
        QAccessibleInterface* gamma = cardInterface("Gamma");
        QAccessibleInterface* gammaBox = gamma->child(0);
        reload({"Beta", "Delta"});
        QCOMPARE(childNames(gridInterface()), (QStringList{"Beta", "Delta"}));
        // A card whose family stayed is still the same, now in its new place; a gone one is invalid and
        // does nothing.
        QVERIFY(beta->isValid());
        // Beta was at place 1 and is now at place 0, yet it is the same object.
        QCOMPARE(gridInterface()->indexOfChild(beta), 0);
        QVERIFY(!gamma->isValid());
        QVERIFY(!gammaBox->isValid());
        // A part of a card that is gone answers with empty values instead of reading a card that
        // took its place.
        QCOMPARE(gammaBox->rect(), QRect());
        QCOMPARE(gamma->childCount(), 0);
        QVERIFY(gammaBox->actionInterface()->actionNames().isEmpty());
        // Must tick nothing: neither the lost family nor the one now at that place.
        gammaBox->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(m_page->state().selectedFonts().isEmpty());
        // An empty list leaves no children, and the card that survived the first reload becomes
        // invalid as well.
        reload({});
        QCOMPARE(gridInterface()->childCount(), 0);
        QVERIFY(!beta->isValid());
    }

    void everyControlHasAName_data()
    {
        QTest::addColumn<bool>("panelOpen");
        QTest::addColumn<bool>("withSelection");
        QTest::newRow("panel open") << true << false;
        // The ticked card brings out the buttons that are shown only with a selection, and the
        // closed panel leaves other controls to reach than the open one.
        QTest::newRow("panel closed, a card ticked") << false << true;
    }
    void everyControlHasAName()
    {
        QFETCH(bool, panelOpen);
        QFETCH(bool, withSelection);
        FontPreviewPage& page = makePage(families(4));
        // The panel is open at the start, so one toggle closes it.
        if (!panelOpen)
            page.state().toggleSettingsPanel();
        if (withSelection)
            page.state().setSelected("Family 01", true);
        // Opening and closing take time. The controls are collected only when the panel is in its
        // final state.
        QTRY_COMPARE(page.sidePlace()->isVisible(), panelOpen);
        // With text in it the field shows its clear button, which must have a name too. All four
        // families match the text.
        page.filterBar()->findChild<QLineEdit*>("searchField")->setText("Fam");
        // Collected in full before the check, so one run reports every nameless control and not
        // only the first.
        QStringList unnamed;
        collectUnnamed(QAccessible::queryAccessibleInterface(&page), unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }

    void cardSizeChipsTellTheCurrentSize()
    {
        FontPreviewPage& page = makePage(families(2));
        page.state().toggleSettingsPanel();
        // Asks the chip's accessible state, which is what a screen reader would announce, and not
        // the button itself.
        const auto checked = [&](CardSize size) {
            return QAccessible::queryAccessibleInterface(page.cardSizeBar()->chip(size))->state().checked;
        };
        QVERIFY(checked(page.state().cardSize()));
        page.cardSizeBar()->chip(CardSize::medium)->click();
        QVERIFY(checked(CardSize::medium));
        QVERIFY(!checked(CardSize::small));
        // Clicking the current size again leaves it current.
        page.cardSizeBar()->chip(CardSize::medium)->click();
        // A checkable button left to itself would go off at the second click.
        QVERIFY(checked(CardSize::medium));
        QCOMPARE(page.state().cardSize(), CardSize::medium);
    }

    void arrowKeysMoveTheCurrentCard_data()
    {
        // Places are (row, column); row -1 is the last card.
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("to");
        // In these points x is the column and y the row: QPoint(1, 0) is the second card of the
        // first row.
        QTest::newRow("right") << QPoint(0, 0) << int(Qt::Key_Right) << QPoint(1, 0);
        // From index 2, the end of the first row, to QPoint(0, 1), which is index 3 with three
        // columns.
        QTest::newRow("right wraps to the next row") << QPoint(2, 0) << int(Qt::Key_Right) << QPoint(0, 1);
        QTest::newRow("left at the first card stays") << QPoint(0, 0) << int(Qt::Key_Left) << QPoint(0, 0);
        QTest::newRow("down by a row") << QPoint(1, 0) << int(Qt::Key_Down) << QPoint(1, 1);
        // From row 2 to row 1 in column 1: index 7 to index 4.
        QTest::newRow("up by a row") << QPoint(1, 2) << int(Qt::Key_Up) << QPoint(1, 1);
        QTest::newRow("up at the top stays") << QPoint(1, 0) << int(Qt::Key_Up) << QPoint(1, 0);
        QTest::newRow("end") << QPoint(1, 1) << int(Qt::Key_End) << QPoint(0, -1);
        QTest::newRow("home") << QPoint(1, 3) << int(Qt::Key_Home) << QPoint(0, 0);
        QTest::newRow("right at the last card stays") << QPoint(0, -1) << int(Qt::Key_Right) << QPoint(0, -1);
        QTest::newRow("down at the last row stays") << QPoint(0, -1) << int(Qt::Key_Down) << QPoint(0, -1);
        // Down would reach row 1 from here. The place given is a lower bound, not the exact
        // target.
        QTest::newRow("page down goes further than down")
            << QPoint(0, 0) << int(Qt::Key_PageDown) << QPoint(0, 2);
    }
    void arrowKeysMoveTheCurrentCard()
    {
        QFETCH(QPoint, from);
        QFETCH(int, key);
        QFETCH(QPoint, to);
        // Ten full rows and one card alone in the last, at index 30. From there neither Right nor
        // Down has anywhere to go.
        FontPreviewPage& page = makeFocusedPage(families(31));
        FontGridView* grid = page.grid();
        const int columns = grid->gridLayout().columns;
        QCOMPARE(columns, 3); // the places below are laid out for three columns
        const auto indexOf = [&](QPoint place) {
            // A negative row stands for the last card, whatever the column says.
            return place.y() < 0 ? 30 : place.y() * columns + place.x();
        };
        grid->setCurrentIndex(indexOf(from));
        QTest::keyClick(grid, Qt::Key(key));
        // How far a page goes depends on the height of the window, so only the least is asked:
        // QPoint(0, 2) is index 6, beyond the 3 that Down would reach.
        if (key == Qt::Key_PageDown)
            QVERIFY(grid->currentIndex() >= indexOf(to));
        else
            QCOMPARE(grid->currentIndex(), indexOf(to));
        // The current card is scrolled into view.
        QVERIFY(grid->viewport()->rect().contains(grid->cellRect(grid->currentIndex())));
    }

    void downFromAFullRowReachesTheShorterLastRow()
    {
        FontPreviewPage& page = makeFocusedPage(families(5)); // rows of 3 and 2
        // Index 2 is the end of the first row. Straight below would be index 5, which five cards
        // do not have, so Down goes to the last card, 4, instead of staying.
        page.grid()->setCurrentIndex(2);
        QTest::keyClick(page.grid(), Qt::Key_Down);
        QCOMPARE(page.grid()->currentIndex(), 4);
    }

    void spaceTicksAndFMarksTheCurrentCard()
    {
        FontPreviewPage& page = makeFocusedPage(families(4));
        QCOMPARE(page.grid()->currentIndex(), 0); // focus lands on the first visible card
        QTest::keyClick(page.grid(), Qt::Key_Right);
        QTest::keyClick(page.grid(), Qt::Key_Space);
        QCOMPARE(page.state().selectedFonts(), QStringList{"Family 01"});
        // The cards are no widgets, so the focused one can be found only by asking the grid's
        // interface for its focus child.
        QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(page.grid())->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("Family 01"));
        QVERIFY(focused->state().focused);
        QVERIFY(focused->state().checked);
        // The same key unticks the card again.
        QTest::keyClick(page.grid(), Qt::Key_Space);
        QVERIFY(page.state().selectedFonts().isEmpty());
        QTest::keyClick(page.grid(), Qt::Key_F);
        QTRY_VERIFY(page.state().isFavorite("Family 01"));
        // With Ctrl the letter belongs to the window's shortcuts.
        QTest::keyClick(page.grid(), Qt::Key_F, Qt::ControlModifier);
        // If Ctrl+F had counted as F it would have taken the mark away. Waiting for the saves
        // gives such a change the time to show before the check.
        m_favorites->waitForSaves();
        QVERIFY(page.state().isFavorite("Family 01"));
    }

    void cardMenuOpensOnTheCard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("right click") << "click";
        QTest::newRow("Menu key") << "menu";
        QTest::newRow("Shift+F10") << "shift+f10";
        QTest::newRow("screen reader") << "action";
    }
    void cardMenuOpensOnTheCard()
    {
        QFETCH(QString, how);
        FontPreviewPage& page = makeFocusedPage(families(4));
        FontGridView* grid = page.grid();
        QSignalSpy asked(grid, &FontGridView::cardMenuRequested);
        if (how == "click") {
            // Index 2 in every variant, which is "Family 02", so the checks at the end are the
            // same for all of them.
            const QPoint at = grid->cellRect(2).center();
            // Sent to the viewport, because the cell is given in its coordinates; the event also
            // needs the matching screen position.
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
            QApplication::sendEvent(grid->viewport(), &event);
        } else if (how == "action") {
            cardInterface("Family 02")
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::showMenuAction());
        } else {
            // The keys act on the current card, so it is chosen first. The click and the action
            // name their card themselves.
            grid->setCurrentIndex(2);
            QTest::keyClick(grid, how == "menu" ? Qt::Key_Menu : Qt::Key_F10,
                            how == "menu" ? Qt::NoModifier : Qt::ShiftModifier);
        }
        // One request for each way of asking, even where a key press could lead to a context menu
        // event of its own.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][0].toString(), QStringLiteral("Family 02"));
        // The place handed on is in screen coordinates and must lie over the grid, also for the
        // keyboard, which has no pointer position.
        QVERIFY(grid->viewport()->rect().contains(grid->viewport()->mapFromGlobal(asked[0][1].toPoint())));
        // The right click and the screen reader's action never set the current card here, so
        // opening the menu must have done it.
        QCOMPARE(grid->currentIndex(), 2);
        QMenu* menu = page.cardMenu()->openMenu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->accessibleName(), QStringLiteral("Family 02"));
        menu->close();
    }

    void copyFontNamePutsTheFamilyOnTheClipboard()
    {
        FontPreviewPage& page = makePage(families(3));
        // Opened directly on the menu object; how a user gets to it is covered by the test above.
        page.cardMenu()->popup("Family 01", page.grid()->mapToGlobal(QPoint(40, 40)));
        QMenu* menu = page.cardMenu()->openMenu();
        const QList<QAction*> actions = menu->actions();
        // Found by its label, so the place of the entry in the menu may change freely.
        const auto copy = std::find_if(actions.begin(), actions.end(),
                                       [](QAction* action) { return action->text() == "Copy Font Name"; });
        QVERIFY(copy != actions.end());
        (*copy)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Family 01"));
        menu->close();
    }

    void focusRingShowsTheCurrentCard()
    {
        FontPreviewPage& page = makeFocusedPage(families(4));
        FontGridView* grid = page.grid();
        const QRect cell = grid->cellRect(1);
        // Three pixels left of the second card, in the gap before it: the ring is drawn around the
        // cell and not inside it.
        const QPoint besideCell(cell.left() - 3, cell.center().y());
        // Paints the viewport anew at each call, so the pixel shows the present state and needs no
        // wait for a repaint.
        const auto ringPixel = [&] { return grid->viewport()->grab().toImage().pixelColor(besideCell); };
        // The first card is the current one, so the second has no ring yet.
        QVERIFY(ringPixel() != AppTheme::primary());
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(ringPixel(), AppTheme::primary());
        page.filterBar()->focusSearch();
        // Without the keyboard focus in the grid no ring is drawn.
        QVERIFY(ringPixel() != AppTheme::primary());
    }

    void focusFollowsTheFamilyAcrossAReload()
    {
        FontPreviewPage& page = makeFocusedPage({"Alpha", "Beta", "Gamma", "Delta"});
        FontGridView* grid = page.grid();
        // Gamma. It comes back at index 4 of the next list, and the current card must go with it.
        grid->setCurrentIndex(2);
        reload({"Aa", "Ab", "Ac", "Ad", "Gamma"});
        QCOMPARE(grid->currentIndex(), 4);
        // Its family gone, the focus stays at the same place.
        reload({"Aa", "Ab", "Ac", "Ad", "Ae", "Af"});
        QCOMPARE(grid->currentIndex(), 4);
        reload({"Aa", "Ab"});
        // Place 4 no longer exists among two cards, so the last one becomes current.
        QCOMPARE(grid->currentIndex(), 1);
        reload({});
        // An empty list has no current card.
        QCOMPARE(grid->currentIndex(), -1);
        QTest::keyClick(grid, Qt::Key_Space); // nothing to tick, nothing breaks
        QVERIFY(page.state().selectedFonts().isEmpty());
    }

    void tabReachesFilterBarGridAndPanel_data()
    {
        QTest::addColumn<bool>("panelOpen");
        QTest::newRow("panel open") << true;
        QTest::newRow("panel closed") << false;
    }
    void tabReachesFilterBarGridAndPanel()
    {
        QFETCH(bool, panelOpen);
        FontPreviewPage& page = makeFocusedPage(families(4));
        if (!panelOpen)
            page.state().toggleSettingsPanel();
        // Waits for the panel to have opened or closed, since only the controls on screen at that
        // moment take part in the Tab order.
        QTRY_COMPARE(page.sidePlace()->isVisible(), panelOpen);
        page.filterBar()->focusSearch();
        // Each key is sent to whichever widget has the focus at that moment, as a real keyboard
        // would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page.grid());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        if (panelOpen)
            QVERIFY2(page.settingsPanel()->isAncestorOf(next), qPrintable(next->objectName()));
        else
            QCOMPARE(next, page.settingsTab());
        // Going back must lead to the grid as well, so the order is the same in both directions.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), page.grid());

        // Going on with Tab leads round through the filter bar back to the grid.
        QList<QWidget*> visited;
        // The walk starts on the grid, so the condition on visited lets the first step happen. The
        // limit of 200 ends the loop should the focus never come back, and the check after it then
        // fails.
        for (int i = 0; i < 200 && (visited.isEmpty() || QApplication::focusWidget() != page.grid()); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget());
        }
        QCOMPARE(visited.last(), page.grid());
        // Coming back to the grid is not enough: the round must have passed through the filter bar
        // and not skipped it.
        QVERIFY(std::any_of(visited.begin(), visited.end(),
                            [&](QWidget* w) { return page.filterBar()->isAncestorOf(w); }));
    }
};

GLYPHORA_TEST_MAIN(TestFontGridAccessibility)
#include "tst_font_grid_accessibility.moc"
