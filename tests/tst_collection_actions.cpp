/*
 * Opens a page on a fake font source, triggers the entries of the collection's menu and checks
 * what each leaves behind: pictures in a folder, font files in the user font folder, or the set of
 * switched-off families. A second test sends drag events straight to the collection box and reads
 * the collection back. initTestCase() makes the font files and installs the fake save dialog that
 * the export row answers through, and init() clears what earlier rows left at the default paths.
 */
#include "core/disabled_fonts.h"
#include "core/favorites_manager.h"
#include "core/font_installer.h"
#include "fake_documents_folder.h"
#include "fake_file_save_dialog.h"
#include "models/card_drag_format.h"
#include "test_main.h"
#include "test_page.h"
#include "ui/actions/font_install_action.h"
#include "ui/actions/font_switch_action.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/export/card_exporter.h"
#include "ui/export/export_selected_dialog.h"
#include "ui/filter/font_filter_bar.h"
#include "ui/widgets/message_bar.h"
#include "workspace/collections_state.h"

#include <QComboBox>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QToolButton>

namespace {
// An absolute path: where it does not exist, initTestCase() skips the whole class.
const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
} // namespace

// The chosen collection's menu acts on the collection as a whole, and on nothing else: its cards' pictures
// exported, its opened fonts installed, its installed fonts disabled or enabled again. Cards dragged onto the
// collection box join it.
class TestCollectionActions : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_documents;
    QTemporaryDir m_dir;
    // Not owned: FileDialogs holds the dialog once initTestCase() has moved it there. The pointer
    // is kept to set the answer an export will get.
    FakeFileSaveDialog* m_dialog = nullptr;

    // Matches the visible text exactly, the "…" included. A reworded entry gives null, which the
    // caller's QVERIFY reports.
    static QAction* entry(FontFilterBar* bar, const QString& text)
    {
        auto* button = bar->findChild<QToolButton*>("collectionButton");
        for (QAction* action : button->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    static QStringList sorted(QStringList names)
    {
        names.sort();
        return names;
    }

private slots:
    void initTestCase()
    {
        if (!QFile::exists(dejaVu))
            QSKIP("fonts-dejavu-core is not installed");
        if (!FontSwitchAction::isAvailable())
            QSKIP("fonts are not switched off through fontconfig here");
        // Both copies hold the same font. They differ in file name alone, and the tests name the
        // opened fonts by it.
        for (const char* name : {"Open One.ttf", "Open Two.ttf"})
            QVERIFY(QFile::copy(dejaVu, m_dir.filePath(name)));
        auto dialog = std::make_unique<FakeFileSaveDialog>();
        // Taken before the move, after which the unique_ptr is null.
        m_dialog = dialog.get();
        FileDialogs::instance().setFileSaveDialog(std::move(dialog));
    }
    void init()
    {
        // "Client" is created anew by each row and a taken name is refused, so the file must go
        // first. A font left in the user folder would likewise show up in the install row's
        // listing.
        QFile::remove(CollectionStore::defaultPath());
        QFile::remove(DisabledFonts::defaultPath());
        QDir(FontInstaller::userFontFolder()).removeRecursively();
    }

    void actsOnTheWholeCollection_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("affected");
        // The collection holds two installed families, an opened one and one that is not listed now.
        QTest::newRow("export") << "Export Collection…" << QStringList{"Alpha", "Gamma", "Open One"};
        // Alpha and Gamma are installed already and "Gone" has no file to install. "Open Two" is
        // opened as well, but is no member.
        QTest::newRow("install") << "Install Collection for This User" << QStringList{"Open One"};
        // Beta is installed but not a member, so a change to it would show here.
        QTest::newRow("disable") << "Disable Collection" << QStringList{"Alpha", "Gamma"};
        QTest::newRow("enable") << "Enable Collection" << QStringList{"Alpha", "Gamma"};
    }
    void actsOnTheWholeCollection()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, affected);
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::show(fonts, &favorites);
        fonts.finishLast({"Alpha", "Beta", "Gamma"});
        FontPreviewPageState& state = page->state();
        state.openFonts({m_dir.filePath("Open One.ttf"), m_dir.filePath("Open Two.ttf")});
        // Three installed families and two opened files. The files need not be listed at once,
        // hence the polling.
        QTRY_COMPARE(state.fontStyles().size(), 5);
        const QStringList installed{"Alpha", "Beta", "Gamma"};
        // Beta is switched off too, so enabling the collection must turn Alpha and Gamma on and
        // leave Beta off.
        if (entry == "Enable Collection")
            page->switchAction()->disable(installed);
        QVERIFY(state.collections().create("Client", {"Gamma", "Open One", "Gone", "Alpha"}));
        state.collections().setFilter("Client");
        FontFilterBar* bar = page->filterBar();
        // The class name is needed because the fetched string "entry" hides the static method.
        QAction* action = TestCollectionActions::entry(bar, entry);
        QVERIFY(action && action->isEnabled());

        if (entry == "Export Collection…") {
            QTemporaryDir folder;
            // The answer is a folder, as the files layout writes one picture for each font. It has
            // to be set before the dialog is accepted.
            m_dialog->answer = {FileSaveDialog::Result::Outcome::picked, folder.path(), 0, {}};
            // Attached before the trigger, so that a batch that ends quickly is still counted.
            QSignalSpy finished(page->cardExporter(), &CardExporter::batchFinished);
            action->trigger();
            auto* dialog = page->findChild<ExportSelectedDialog*>();
            QVERIFY(dialog);
            dialog->setOptions(
                {ExportOptions::Layout::files, ExportOptions::Format::png, ExportOptions::Size::card});
            dialog->accept();
            // One signal for the whole batch, not one for each of its three pictures.
            QTRY_COMPARE(finished.size(), 1);
            QStringList written;
            for (const QFileInfo& file : QDir(folder.path()).entryInfoList(QDir::Files))
                written.append(file.completeBaseName());
            QCOMPARE(sorted(written), affected);
        } else if (entry == "Install Collection for This User") {
            QSignalSpy finished(page->installAction(), &FontInstallAction::finished);
            action->trigger();
            // wait() sees a signal that comes after it was called, so this relies on the
            // installation finishing from the event loop, not inside trigger().
            QVERIFY(finished.wait());
            QStringList written;
            for (const QFileInfo& file : QDir(FontInstaller::userFontFolder()).entryInfoList(QDir::Files))
                written.append(file.completeBaseName());
            QCOMPARE(sorted(written), affected);
        } else {
            action->trigger();
            const QSet<QString> off = page->switchAction()->disabledAmong(installed);
            const bool disabling = entry == "Disable Collection";
            QStringList changed;
            for (const QString& family : installed) {
                // One test for both directions. Disabling leaves {Alpha, Gamma} off, and those two
                // match true; enabling leaves {Beta} off, and Alpha and Gamma match false.
                if (off.contains(family) == disabling)
                    changed.append(family);
            }
            QCOMPARE(changed, affected);
            // Nothing more is left to do for the collection; the other entry is offered now.
            QTRY_VERIFY(!action->isEnabled());
            QVERIFY(TestCollectionActions::entry(bar, disabling ? "Enable Collection" : "Disable Collection")
                        ->isEnabled());
        }
    }

    // A card dragged onto the collection box, on screen: the ticked cards join the collection it shows.
    void droppedCardsJoinTheCollection()
    {
        FakeDocumentsFolder documents(m_documents.path());
        FavoritesManager favorites(&documents);
        FakeFontSource fonts;
        auto page = TestPage::show(fonts, &favorites);
        fonts.finishLast({"Alpha", "Beta", "Gamma"});
        FontPreviewPageState& state = page->state();
        QTRY_COMPARE(state.displayedFonts().size(), 3);
        QVERIFY(state.collections().create("Client", {"Beta"}));
        state.collections().setFilter("Client");
        auto* box = page->filterBar()->findChild<QComboBox*>("collectionBox");
        QVERIFY(box->isVisibleTo(page.get()));

        QMimeData data;
        data.setData(cardDragFormat(), "Alpha");
        // The list carries both ticked cards while the other format names just the dragged one.
        // That Gamma joins as well shows that the list is used.
        data.setData(cardFamiliesFormat(), encodeCardFamilies({"Alpha", "Gamma"}));
        const QPoint inside = box->rect().center();
        QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent() delivers at once and does not take the event over, so an event on the stack
        // will do and its acceptance can be read on the next line.
        QApplication::sendEvent(box, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        QVERIFY(drop.isAccepted());
        // The collection keeps the order of joining, Beta first, while the displayed list keeps
        // the page's own order.
        QCOMPARE(state.collections().families("Client"), (QStringList{"Beta", "Alpha", "Gamma"}));
        QCOMPARE(state.displayedFonts(), (QStringList{"Alpha", "Beta", "Gamma"}));
        QCOMPARE(page->messageBar()->text(), QStringLiteral("Added to Client: Alpha, Gamma"));
        // The window's own drop zone for files let the card be.
        QVERIFY(!state.isDragging());
    }
};

GLYPHORA_TEST_MAIN(TestCollectionActions)
#include "tst_collection_actions.moc"
