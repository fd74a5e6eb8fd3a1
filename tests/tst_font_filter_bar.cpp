/*
 * Drives a FontFilterBar the way a user and its page would and checks both directions: clicks,
 * keys, drops and accessible actions must come out as signals, while values handed in through
 * setValues must show without being signalled back. The bar goes on showing the sort order and
 * category it was last given, so a test hands the new value back itself before it expects to see
 * it. Each test builds its own bar and reaches the child widgets by object name, many of them
 * through Parts. Labels are compared as English text, so the language has to be installed before
 * the first test runs.
 */
#include "l10n/app_localizations.h"
#include "models/card_drag_format.h"
#include "test_main.h"
#include "ui/filter/font_filter_bar.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Looks the children up once, by object name and type. A name or type that no longer matches gives
// a null pointer, or a shorter list of segments, and not a build error. The widgets belong to the
// bar, so a Parts must not be used after its bar is gone.
struct Parts {
    explicit Parts(FontFilterBar& bar)
        : segments(bar.findChildren<QPushButton*>("sortSegment")),
          category(bar.findChild<QComboBox*>("categoryBox")),
          compare(bar.findChild<QToolButton*>("compareButton")),
          clearSelection(bar.findChild<QToolButton*>("clearSelectionButton")),
          search(bar.findChild<QLineEdit*>("searchField"))
    {}
    // Used by position: 0 sorts by name, 1 by favorites. The test of the sort segments checks the
    // count and both labels before it relies on this.
    QList<QPushButton*> segments;
    QComboBox* category;
    QToolButton* compare;
    QToolButton* clearSelection;
    QLineEdit* search;
};

} // namespace

class TestFontFilterBar : public QObject {
    Q_OBJECT
private slots:
    // Runs once ahead of all test functions; without it the label comparisons would depend on the
    // language of the machine.
    void initTestCase() { AppLocalizations::install(QLocale::English); }

    // Cards dragged onto the collection box: taken only when the drag carries this window's cards and there
    // is a collection; they go to the collection the box shows, or to the one picked from the menu the drop
    // opens while it shows every font.
    void cardsDroppedOnTheCollectionBox_data()
    {
        QTest::addColumn<QStringList>("collections");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("cards");
        QTest::addColumn<QString>("picked"); // from the drop's menu
        QTest::addColumn<QString>("target"); // empty: nothing dropped
        const QStringList two{"Client", "Other"};
        QTest::newRow("the collection shown") << two << "Other" << true << ""
                                              << "Other";
        QTest::newRow("every font shown: picked") << two << "" << true << "Client"
                                                  << "Client";
        // This entry asks for a new collection and does not report a drop, so the target is empty
        // although the drag was taken.
        QTest::newRow("every font shown: a new one") << two << "" << true << "New Collection…"
                                                     << "";
        // The drag still holds a file URL, so this row shows that a URL alone is not enough to be
        // taken.
        QTest::newRow("files, not cards") << two << "Other" << false << ""
                                          << "";
        QTest::newRow("no collection yet") << QStringList() << "" << true << ""
                                           << "";
    }
    void cardsDroppedOnTheCollectionBox()
    {
        QFETCH(QStringList, collections);
        QFETCH(QString, shown);
        QFETCH(bool, cards);
        QFETCH(QString, picked);
        QFETCH(QString, target);
        FontFilterBar bar;
        // Members left out of the braces take their defaults, so each setValues call describes the
        // whole state of the bar and not a change to it.
        bar.setValues({.collections = collections, .collection = shown});
        auto* box = bar.findChild<QComboBox*>("collectionBox");
        QSignalSpy dropped(&bar, &FontFilterBar::familiesDropped);
        QSignalSpy newCollection(&bar, &FontFilterBar::newCollectionRequested);
        const QStringList families{"Alpha", "Gamma"};
        QMimeData data;
        // Every row's drag carries this URL. What makes a drag acceptable can then only be the
        // card format added below.
        data.setUrls({QUrl::fromLocalFile("/tmp/Alpha.png")});
        if (cards)
            data.setData(cardFamiliesFormat(), encodeCardFamilies(families));

        const QPoint inside = box->rect().center();
        // The events are built by hand and sent straight to the box, so no real drag is started.
        // The position is in the box's own coordinates.
        QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        // Both conditions count: with "files, not cards" the first is false, with "no collection
        // yet" the second.
        const bool taken = cards && !collections.isEmpty();
        QCOMPARE(enter.isAccepted(), taken);
        // Sent even when the enter event was refused, so the drop handler has to turn the data
        // down by itself too.
        QDropEvent drop(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        QCOMPARE(drop.isAccepted(), taken);
        if (taken)
            QCOMPARE(drop.dropAction(), Qt::CopyAction);
        // A menu is expected only for a drop that was taken while no single collection is shown.
        // It is open but not waited for: sendEvent has already returned, so the test can read and
        // trigger its entries.
        QCOMPARE(bool(bar.dropMenu()), taken && shown.isEmpty());
        if (bar.dropMenu()) {
            QStringList entries;
            for (QAction* action : bar.dropMenu()->actions()) {
                // Separators are left out so that the comparison covers just the entries a user
                // can pick.
                if (!action->isSeparator())
                    entries.append(action->text());
            }
            QCOMPARE(entries, collections + QStringList{"New Collection…"});
            // Triggering the action stands for picking it with the mouse. With "Client" this leads
            // to one familiesDropped and no request; with "New Collection…" to no familiesDropped
            // and one request.
            for (QAction* action : bar.dropMenu()->actions()) {
                if (action->text() == picked)
                    action->trigger();
            }
        }
        QCOMPARE(dropped.size(), target.isEmpty() ? 0 : 1);
        // The signal carries the target first and then the families in the order they were
        // encoded.
        if (!target.isEmpty())
            QCOMPARE(dropped[0], (QVariantList{target, families}));
        QCOMPARE(newCollection.size(), picked == "New Collection…" ? 1 : 0);
    }

    // A click on a segment is only a request: the checked segment changes when setValues brings
    // the new order.
    void sortSegmentsReportTheOtherOrder()
    {
        FontFilterBar bar;
        Parts parts(bar);
        QSignalSpy sortChanged(&bar, &FontFilterBar::sortChanged);
        QCOMPARE(parts.segments.size(), 2);
        QCOMPARE(parts.segments[0]->text(), QStringLiteral("Sort by Name"));
        QCOMPARE(parts.segments[1]->text(), QStringLiteral("Sort by Favorites"));
        // No values were set yet, so this is the default order.
        QVERIFY(parts.segments[0]->isChecked());

        // The order already shown is clicked, so there is nothing to ask for and the count stays
        // 0.
        QTest::mouseClick(parts.segments[0], Qt::LeftButton);
        QCOMPARE(sortChanged.count(), 0);

        QTest::mouseClick(parts.segments[1], Qt::LeftButton);
        QCOMPARE(sortChanged.count(), 1);
        QCOMPARE(sortChanged[0][0].value<FontSortType>(), FontSortType::favorites);
        // Until the workspace hands the new order back, the bar keeps showing the current one.
        QVERIFY(parts.segments[0]->isChecked());

        // Plays the workspace's answer. The two segments must swap, never both be checked.
        bar.setValues({.sortType = FontSortType::favorites});
        QVERIFY(parts.segments[1]->isChecked());
        QVERIFY(!parts.segments[0]->isChecked());
    }

    void categoryDropDownOffersTheDesktopCategories()
    {
        FontFilterBar bar;
        Parts parts(bar);
        QSignalSpy categoryChanged(&bar, &FontFilterBar::categoryChanged);
        QStringList labels;
        for (int i = 0; i < parts.category->count(); ++i)
            labels << parts.category->itemText(i);
        // The positions matter below: 0 is every category, 1 is Serif and 3 is Monospace.
        QCOMPARE(labels, (QStringList{"All Categories", "Serif", "Sans Serif", "Monospace", "Other"}));

        // No category: nothing chosen, the hint shows instead.
        QCOMPARE(parts.category->currentIndex(), -1);
        QCOMPARE(parts.category->placeholderText(), QStringLiteral("All Categories"));

        bar.setValues({.category = FontCategory::monospace});
        QCOMPARE(parts.category->currentText(), QStringLiteral("Monospace"));

        // The signal is emitted directly, which stands for a user's pick without opening the
        // popup. Emitting it does not move the box's own index, so the text checked afterwards
        // shows that the bar did not take the new category on by itself.
        parts.category->activated(1);
        QCOMPARE(categoryChanged.count(), 1);
        QCOMPARE(categoryChanged[0][0].value<FontCategory>(), FontCategory::serif);
        QCOMPARE(parts.category->currentText(), QStringLiteral("Monospace"));

        // Entry 3 is Monospace, the category the bar already has, so no second signal may follow.
        parts.category->activated(3);
        QCOMPARE(categoryChanged.count(), 1);

        // Taking the category away has to bring back index -1, or the box would go on showing
        // Monospace in place of its hint.
        bar.setValues({.category = std::nullopt});
        QCOMPARE(parts.category->currentIndex(), -1);
    }

    // The rows give two rules: comparing is possible when a card is ticked or a comparison is
    // open, and the clear button shows exactly when a card is ticked, in either mode.
    void comparisonControls_data()
    {
        QTest::addColumn<int>("selectedCount");
        QTest::addColumn<bool>("compareMode");
        QTest::addColumn<bool>("compareEnabled");
        QTest::addColumn<QString>("compareText");
        QTest::addColumn<bool>("clearShown");

        QTest::newRow("nothing selected") << 0 << false << false << "Compare Selected Fonts" << false;
        QTest::newRow("one selected") << 1 << false << true << "Compare Selected Fonts" << true;
        QTest::newRow("comparing") << 3 << true << true << "Close Comparison" << true;
        // Unticking every card in the comparison must not trap the user in it.
        QTest::newRow("comparing, selection emptied") << 0 << true << true << "Close Comparison" << false;
    }

    void comparisonControls()
    {
        QFETCH(int, selectedCount);
        QFETCH(bool, compareMode);
        QFETCH(bool, compareEnabled);
        QFETCH(QString, compareText);
        QFETCH(bool, clearShown);

        FontFilterBar bar;
        bar.setValues({.selectedCount = selectedCount, .isCompareMode = compareMode});
        Parts parts(bar);
        QSignalSpy compareToggled(&bar, &FontFilterBar::compareToggled);
        QSignalSpy clearRequested(&bar, &FontFilterBar::clearSelectionRequested);

        QCOMPARE(parts.compare->text(), compareText);
        QCOMPARE(parts.compare->isEnabled(), compareEnabled);
        // The bar is never shown in this test, so isVisible would be false for every child.
        // isVisibleTo tells whether the button would show once the bar does.
        QCOMPARE(parts.clearSelection->isVisibleTo(&bar), clearShown);
        // While comparing, the sort order and the category are both locked.
        for (QPushButton* segment : parts.segments)
            QCOMPARE(segment->isEnabled(), !compareMode);
        QCOMPARE(parts.category->isEnabled(), !compareMode);

        // A click on a disabled button does nothing, so the row with nothing selected expects 0
        // signals and the other three expect 1.
        QTest::mouseClick(parts.compare, Qt::LeftButton);
        QCOMPARE(compareToggled.count(), compareEnabled ? 1 : 0);
        // Only a shown button is clicked; in the two rows without a selection there is no clear
        // button to test.
        if (clearShown) {
            QTest::mouseClick(parts.clearSelection, Qt::LeftButton);
            QCOMPARE(clearRequested.count(), 1);
        }
        // Exporting the ticked cards is offered exactly while there are some.
        auto* exportSelected = bar.findChild<QToolButton*>("exportSelectedButton");
        QCOMPARE(exportSelected->isVisibleTo(&bar), clearShown);
        QSignalSpy exportRequested(&bar, &FontFilterBar::exportSelectedRequested);
        if (clearShown) {
            QTest::mouseClick(exportSelected, Qt::LeftButton);
            QCOMPARE(exportRequested.count(), 1);
        }
        // Asked for in Normal mode in every row, also where the button is disabled.
        QCOMPARE(parts.compare->icon().pixmap(18, QIcon::Normal).isNull(), false);
    }

    // The filter switches report the user's change, by a click or by a screen reader's toggle (which is no
    // click), and not the values the page sets back.
    void switchesReportTheirChange_data()
    {
        QTest::addColumn<QString>("name");
        // The signal is kept as text so that one test body can spy on three different signals.
        // SIGNAL yields the signature that QSignalSpy looks up at run time, so a misspelt one
        // would fail only when the test runs.
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<bool>("byClick");
        const QList<std::pair<QString, QByteArray>> switches{
            {"coversTextsSwitch", SIGNAL(coversTextsToggled(bool))},
            {"disabledSwitch", SIGNAL(disabledOnlyToggled(bool))},
            {"duplicatesSwitch", SIGNAL(duplicatesOnlyToggled(bool))}};
        // Three switches in two ways each make six rows.
        for (const auto& [name, signal] : switches) {
            QTest::addRow("%s clicked", qPrintable(name)) << name << signal << true;
            QTest::addRow("%s toggled by a screen reader", qPrintable(name)) << name << signal << false;
        }
    }
    void switchesReportTheirChange()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, signal);
        QFETCH(bool, byClick);
        FontFilterBar bar;
        // These two are repeated in the later setValues calls, because a member left out would
        // fall back to its default.
        bar.setValues({.canDisable = true, .hasDuplicates = true});
        auto* box = bar.findChild<QCheckBox*>(name);
        QVERIFY(box);
        QSignalSpy changed(&bar, signal.constData());
        if (byClick) {
            box->click();
        } else {
            // Queried from Qt for the box itself, the interface an assistive tool would get.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
            QVERIFY(accessible && accessible->actionInterface());
            accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        }
        QCOMPARE(changed.count(), 1);
        // The switch starts off, so the one reported value is true.
        QCOMPARE(changed.first().first().toBool(), true);
        // The page sets the switch on, then off again: neither is the user's.
        bar.setValues({.coversTextsOnly = true,
                       .canDisable = true,
                       .disabledOnly = true,
                       .hasDuplicates = true,
                       .duplicatesOnly = true});
        // The three switch values are left out here and so go back to off. The box must follow,
        // with the count still at the user's single change.
        bar.setValues({.canDisable = true, .hasDuplicates = true});
        QVERIFY(!box->isChecked());
        QCOMPARE(changed.count(), 1);
    }

    // Checks the drawn icon itself, since a wrong colour for the disabled or enabled state would
    // not show in any property of the button.
    void compareButtonColours()
    {
        FontFilterBar bar;
        Parts parts(bar);
        // Reads the icon again at each call, in the mode that fits the button's present state, so
        // the same lambda serves before and after the selection changes.
        auto iconColour = [&] {
            const QImage icon =
                parts.compare->icon()
                    .pixmap(QSize(24, 24), parts.compare->isEnabled() ? QIcon::Normal : QIcon::Disabled)
                    .toImage();
            // The middle of the upper arrow's shaft is fully covered.
            return icon.pixelColor(12, 7);
        };
        // Premultiplied pixels round the colour channels of a translucent pixel by a step or two.
        auto near = [](QColor actual, QColor expected) {
            // Example: green 0x1C is 28; at alpha 97 it is stored as 28 × 97 / 255, about 11, and
            // comes back as 11 × 255 / 97, about 29, one step off.
            return qAbs(actual.red() - expected.red()) <= 2 && qAbs(actual.green() - expected.green()) <= 2 &&
                   qAbs(actual.blue() - expected.blue()) <= 2 && qAbs(actual.alpha() - expected.alpha()) <= 1;
        };
        // Nothing is selected yet, so the button is disabled. Alpha 0x61 is 97, which is 38 % of
        // 255.
        QVERIFY(near(iconColour(), QColor::fromRgba(0x611A1C1E))); // on-surface at 38 %

        // One selected card enables the button, and the icon must turn to the opaque colour.
        bar.setValues({.selectedCount = 1});
        QVERIFY(near(iconColour(), QColor(0xFF0061A4)));
    }

    void searchField()
    {
        FontFilterBar bar;
        Parts parts(bar);
        QSignalSpy searchChanged(&bar, &FontFilterBar::searchTextChanged);
        QCOMPARE(parts.search->placeholderText(), QStringLiteral("Search fonts"));
        QVERIFY(parts.search->isClearButtonEnabled());

        // Four keys give four signals, each with the whole text so far and not only the new
        // letter.
        QTest::keyClicks(parts.search, "Noto");
        QCOMPARE(searchChanged.count(), 4);
        QCOMPARE(searchChanged.last()[0].toString(), QStringLiteral("Noto"));
        // Unlike the sort order and the category, typed text enters the bar's own values at once,
        // without an answer from outside.
        QCOMPARE(bar.values().searchText, QStringLiteral("Noto"));

        // Escape empties the field and reports that as a change, so the list is not left filtered.
        QTest::keyClick(parts.search, Qt::Key_Escape);
        QCOMPARE(parts.search->text(), QString());
        QCOMPARE(searchChanged.last()[0].toString(), QString());

        // Values set from outside show without being reported back as typing.
        searchChanged.clear();
        // The bar was never shown here, so the field cannot have the focus and takes the outside
        // text. The next test covers a field that is being typed in.
        bar.setValues({.searchText = "Yu"});
        QCOMPARE(parts.search->text(), QStringLiteral("Yu"));
        QCOMPARE(searchChanged.count(), 0);
    }

    void typingIsNotOverwrittenByAnOlderValue()
    {
        // The window owns the bar as its child and sits on the stack, so both go when the test
        // ends, also after a failed check.
        QWidget window;
        auto* bar = new FontFilterBar(&window);
        Parts parts(*bar);
        window.show();
        window.activateWindow();
        // A widget has the focus only in an active window; without this wait the check of hasFocus
        // could fail by timing.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        bar->focusSearch();
        QVERIFY(parts.search->hasFocus());
        QTest::keyClicks(parts.search, "Meir");
        // Placed in the middle on purpose: setting a line edit's text moves the cursor to the end,
        // so a position other than 2 would give away that the text was written again.
        parts.search->setCursorPosition(2);

        // The workspace answers keystrokes one by one; an answer that lags behind the typing arrives.
        bar->setValues({.selectedCount = 2, .searchText = "Me"});
        // Only the text of a late answer is held back. The selection count that came with it still
        // applies, which the clear button shows.
        QCOMPARE(parts.search->text(), QStringLiteral("Meir"));
        QCOMPARE(parts.search->cursorPosition(), 2);
        QVERIFY(parts.clearSelection->isVisibleTo(bar));

        // The answer has caught up and equals the field. Writing it again would change no letter
        // but would move the cursor from 2 to 4.
        bar->setValues({.selectedCount = 2, .searchText = "Meir"});
        QCOMPARE(parts.search->cursorPosition(), 2);

        // focusSearch selects what is there, so the next keystroke starts a new search.
        bar->focusSearch();
        QCOMPARE(parts.search->selectedText(), QStringLiteral("Meir"));
    }
};

GLYPHORA_TEST_MAIN(TestFontFilterBar)
#include "tst_font_filter_bar.moc"
