/*
 * Works whole pages over a fake font source through the card menu, the filter bar and the dialogs
 * they open, and follows each change from there into the page's collections and back to
 * displayedFonts(). The collections are stored at one default path, so a second page or a bare
 * CollectionStore plays another window, and destroying a page and showing a new one plays a
 * restart. init() removes that file, so each test starts without collections.
 */
#include "core/favorites_manager.h"
#include "fake_documents_folder.h"
#include "test_main.h"
#include "test_page.h"
#include "ui/actions/card_menu.h"
#include "ui/filter/font_filter_bar.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_list_model.h"
#include "workspace/collections_state.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

// Collections on the screen: made from ticked cards, chosen as a filter with the others, changed from two
// windows, kept across a restart.
class TestCollections : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_documents;
    // Delta stands last, out of alphabetical order, and the expected lists below follow this
    // order.
    const QList<std::pair<QString, QString>> m_files{{"Alpha", "/f/Alpha.ttf"},
                                                     {"Beta", "/f/Beta.ttf"},
                                                     {"Gamma", "/f/Gamma.ttf"},
                                                     {"Delta", "/f/Delta.ttf"}};

    // Searches depth first and returns the first action whose object name or visible text matches.
    // An entry is compared before its submenu is entered, and null means that no level has it.
    static QAction* find(QMenu* menu, const QString& name)
    {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == name || action->text() == name)
                return action;
            if (action->menu())
                if (QAction* inside = find(action->menu(), name))
                    return inside;
        }
        return nullptr;
    }

private slots:
    void init() { QFile::remove(CollectionStore::defaultPath()); }

    void madeFromTickedCardsFilteredAndKept()
    {
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::showFiles(fonts, &favorites, m_files);
        FontPreviewPageState& state = page->state();
        QTRY_COMPARE(state.displayedFonts().size(), 4);
        auto* box = page->findChild<QComboBox*>("collectionBox");
        // The box stays hidden until there is a collection to choose. isVisibleTo() asks about the
        // box within the page, whether or not the page itself is on screen.
        QVERIFY(box && !box->isVisibleTo(page.get()));

        // Three ticked cards: "New Collection…" on one of them asks a name and takes all three.
        for (const char* family : {"Alpha", "Gamma", "Delta"})
            state.setSelected(family, true);
        page->cardMenu()->popup("Gamma", QPoint(10, 10));
        find(page->cardMenu()->openMenu(), "newCollection")->trigger();
        // trigger() does not close the menu as a click would.
        page->cardMenu()->openMenu()->close();
        // The dialog does not block: trigger() has returned while it is still open, so the test
        // can find it by name and fill it in.
        auto* dialog = page->findChild<QInputDialog*>("newCollectionDialog");
        QVERIFY(dialog);
        dialog->setTextValue("Client ☃");
        dialog->accept();
        QCOMPARE(page->collections()->families("Client ☃"), (QStringList{"Alpha", "Gamma", "Delta"}));
        QVERIFY(box->isVisibleTo(page.get()));

        // Chosen in the filter bar, combined with the search.
        state.clearSelection();
        box->setCurrentIndex(1);
        // QComboBox sends activated() for a user's choice, not for setCurrentIndex(), so the test
        // sends it itself. With one collection, entry 1 is that collection.
        emit box->activated(1);
        QCOMPARE(state.displayedFonts(), (QStringList{"Alpha", "Gamma", "Delta"}));
        state.setSearchText("a");
        // Beta has an "a" too, but is not in the collection: both filters must hold for a card to
        // stay.
        QCOMPARE(state.displayedFonts(), (QStringList{"Alpha", "Gamma", "Delta"}));
        state.setSearchText("Gam");
        QCOMPARE(state.displayedFonts(), QStringList{"Gamma"});
        state.setSearchText({});

        // Removed from its menu: the filtered list follows.
        page->cardMenu()->popup("Delta", QPoint(10, 10));
        // The selection was cleared above, so this acts on Delta alone. The entry bears the
        // collection's name.
        find(page->cardMenu()->openMenu(), "Remove from Client ☃")->trigger();
        QCOMPARE(state.displayedFonts(), (QStringList{"Alpha", "Gamma"}));

        // A restart: the collection is there, as it was left.
        page.reset();
        FakeFontSource again;
        auto restarted = TestPage::showFiles(again, &favorites, m_files);
        QCOMPARE(restarted->collections()->names(), QStringList{"Client ☃"});
        QCOMPARE(restarted->collections()->families("Client ☃"), (QStringList{"Alpha", "Gamma"}));
        // Set by hand, as this test is about the collection; that the choice itself survives is
        // checked by filterKeptAcrossRestart().
        restarted->collections()->setFilter("Client ☃");
        QTRY_COMPARE(restarted->state().displayedFonts(), (QStringList{"Alpha", "Gamma"}));
    }

    // The chosen collection is kept with the workspace, under its new name when renamed; one deleted
    // meanwhile (in another window) lists every family again.
    void filterKeptAcrossRestart_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("kept") << ""
                              << "Client" << QStringList{"Beta", "Delta"};
        QTest::newRow("renamed") << "rename"
                                 << "Renamed" << QStringList{"Beta", "Delta"};
        // An empty name stands for no filter, and all four families are expected.
        QTest::newRow("deleted meanwhile") << "delete"
                                           << "" << QStringList{"Alpha", "Beta", "Gamma", "Delta"};
    }
    void filterKeptAcrossRestart()
    {
        QFETCH(QString, change);
        QFETCH(QString, kept);
        QFETCH(QStringList, listed);
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        QTemporaryDir config;
        // A workspace file of the row's own. The page before the restart and the one after it each
        // get their own store on this path, so the choice can pass between them through the file
        // alone.
        const QString storePath = config.filePath("workspace.json");
        FakeFontSource fonts;
        auto page =
            TestPage::showFiles(fonts, &favorites, m_files, std::make_shared<WorkspaceStore>(storePath));
        QVERIFY(page->collections()->create("Client", {"Beta", "Delta"}));
        page->collections()->setFilter("Client");
        // Renamed while it is the filter: the choice has to move to the new name, or the next page
        // would look for a collection that is gone.
        if (change == "rename")
            QVERIFY(page->collections()->rename("Client", "Renamed"));
        QTRY_COMPARE(page->state().displayedFonts(), (QStringList{"Beta", "Delta"}));
        page.reset();
        // Done after the page is gone, so that no page can react to it. The next one finds a
        // workspace that names a missing collection and must fall back to all fonts.
        if (change == "delete")
            QVERIFY(CollectionStore().remove("Client").isEmpty());

        FakeFontSource again;
        auto restarted =
            TestPage::showFiles(again, &favorites, m_files, std::make_shared<WorkspaceStore>(storePath));
        QTRY_COMPARE(restarted->state().displayedFonts(), listed);
        // The filter is an optional; value_or() turns "none" into the empty name used in the rows.
        QCOMPARE(restarted->collections()->filter().value_or(QString()), kept);
        auto* box = restarted->findChild<QComboBox*>("collectionBox");
        QCOMPARE(box->currentText(), kept.isEmpty() ? QStringLiteral("All Fonts") : kept);
    }

    // Two windows change one collection each in turn, without reading the other's first: both changes stay,
    // and each window's menu shows them.
    void twoWindows()
    {
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource firstFonts;
        FakeFontSource secondFonts;
        // Both pages use the default collections file, and neither is told to reload until the
        // end.
        auto first = TestPage::showFiles(firstFonts, &favorites, m_files);
        auto second = TestPage::showFiles(secondFonts, &favorites, m_files);
        QVERIFY(first->collections()->create("Shared", {"Alpha"}));
        // The second window has not reloaded since "Shared" was made in the first, yet the
        // addition succeeds and Alpha stays.
        QVERIFY(second->collections()->add("Shared", {"Beta"}));
        QVERIFY(first->collections()->add("Shared", {"Gamma"}));
        QVERIFY(second->collections()->create("Second"));
        // Opening the menu reads the file again: "Second", made in the other window, is offered
        // without a reload().
        first->cardMenu()->popup("Delta", QPoint(10, 10));
        QMenu* menu = first->cardMenu()->openMenu();
        QVERIFY(find(menu, "Second"));
        find(menu, "Shared")->trigger();
        menu->close();
        // Delta was added in the first window; reload() brings the second up to date before its
        // list is compared.
        second->collections()->reload();
        QCOMPARE(second->collections()->families("Shared"), (QStringList{"Alpha", "Beta", "Gamma", "Delta"}));
        // Read by a fresh store, so this is the file's content and not what either window
        // remembers.
        QCOMPARE(
            CollectionStore().collections(),
            (QMap<QString, QStringList>{{"Second", {}}, {"Shared", {"Alpha", "Beta", "Gamma", "Delta"}}}));
    }

    // A card's menu opened while the chosen collection was changed in another window: the list follows,
    // and the menu still offers what the card offers.
    void menuOpenedAfterAnotherWindowsChange()
    {
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::showFiles(fonts, &favorites, m_files);
        QVERIFY(page->collections()->create("Shared", {"Alpha", "Beta"}));
        page->collections()->setFilter("Shared");
        QTRY_COMPARE(page->state().displayedFonts(), (QStringList{"Alpha", "Beta"}));
        // Goes straight to the file, past the page, which still lists two families.
        QVERIFY(CollectionStore().add("Shared", {"Gamma"}).isEmpty());
        // Asked for as the grid asks, with the name the list holds: the menu's reading replaces that list.
        page->grid()->requestCardMenu(page->fontList()->rowOf("Beta"));
        QMenu* menu = page->cardMenu()->openMenu();
        QVERIFY(menu);
        // The menu belongs to the card that was asked for, although the list its name came from
        // has been replaced by one with Gamma in it.
        QCOMPARE(menu->accessibleName(), QStringLiteral("Beta"));
        // Compared without waiting: the list has followed by the time the request returns.
        QCOMPARE(page->state().displayedFonts(), (QStringList{"Alpha", "Beta", "Gamma"}));
        QVERIFY(find(menu, "Remove from Shared"));
        QVERIFY(find(menu, "More Like This") && find(menu, "More Like This")->isEnabled());
        menu->close();
    }

    // Renamed and deleted from the filter bar; deleting asks first and lists every family again.
    void renameAndDelete()
    {
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::showFiles(fonts, &favorites, m_files);
        QVERIFY(page->collections()->create("Old", {"Beta"}));
        page->collections()->setFilter("Old");
        QTRY_COMPARE(page->state().displayedFonts(), QStringList{"Beta"});
        auto* bar = page->findChild<FontFilterBar*>();
        // Sent in place of the bar's own menu entry; the page answers it by opening the dialog.
        emit bar->renameCollectionRequested("Old");
        auto* rename = page->findChild<QInputDialog*>("renameCollectionDialog");
        QVERIFY(rename);
        // The dialog starts from the present name.
        QCOMPARE(rename->textValue(), QStringLiteral("Old"));
        rename->setTextValue("New");
        rename->accept();
        QCOMPARE(page->collections()->names(), QStringList{"New"});
        // The filter follows the new name, so the list below still shows Beta alone.
        QCOMPARE(page->collections()->filter(), std::optional<QString>("New"));
        QCOMPARE(page->state().displayedFonts(), QStringList{"Beta"});

        emit bar->deleteCollectionRequested("New");
        auto* question = page->findChild<QMessageBox*>("deleteCollectionQuestion");
        // The question names the collection, and nothing is deleted until its button is clicked.
        QVERIFY(question && question->text().contains("New"));
        for (QAbstractButton* button : question->buttons()) {
            // Found by its text among the question's buttons. Were the text to change, no button
            // would be clicked and the check for an empty list of names below would fail.
            if (button->text() == "Delete Collection")
                button->click();
        }
        QVERIFY(page->collections()->names().isEmpty());
        // With its collection gone the filter is dropped, and all four files are listed again.
        QCOMPARE(page->state().displayedFonts().size(), 4);
    }
};

GLYPHORA_TEST_MAIN(TestCollections)
#include "tst_collections.moc"
