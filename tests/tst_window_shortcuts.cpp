/*
 * Presses each closing and quitting key in a real, active page and then reads the workspace file.
 * A setting is changed beforehand and no save is asked for, so finding it in the file shows that
 * the way the keys end the window also saves.
 */
#include "core/favorites_manager.h"
#include "core/workspace_store.h"
#include "fake_documents_folder.h"
#include "fake_font_source.h"
#include "test_main.h"
#include "window_shortcuts.h"

#include "ui/pages/font_preview_page.h"

#include <QTemporaryDir>

// Ctrl+W and Ctrl+Q end the window as closing it does: the workspace is in its file afterwards.
class TestWindowShortcuts : public QObject {
    Q_OBJECT
private slots:
    void theKeysCloseTheWindowWithTheWorkspaceSaved_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        // Ctrl+W and Ctrl+Q on every platform, beside the platform's own keys.
        QVERIFY(WindowShortcuts::closeKeys().contains(QKeySequence(Qt::CTRL | Qt::Key_W)));
        // Checked by name, because the loops below run over whatever the lists hold and would not
        // notice a missing key.
        QVERIFY(WindowShortcuts::quitKeys().contains(QKeySequence(Qt::CTRL | Qt::Key_Q)));
        for (const QKeySequence& keys : WindowShortcuts::closeKeys())
            QTest::newRow(qPrintable(QStringLiteral("close ") + keys.toString())) << keys;
        // The prefix keeps the row names apart should a key stand in both lists.
        for (const QKeySequence& keys : WindowShortcuts::quitKeys())
            QTest::newRow(qPrintable(QStringLiteral("quit ") + keys.toString())) << keys;
    }
    void theKeysCloseTheWindowWithTheWorkspaceSaved()
    {
        QFETCH(QKeySequence, keys);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("workspace.json"));
        FakeDocumentsFolder folder(dir.filePath(QStringLiteral("documents")));
        FavoritesManager favorites(&folder);
        FakeFontSource fonts;
        auto store = std::make_shared<WorkspaceStore>(file);
        // Made after the favourites and the fonts it is given, so it is destroyed before them.
        FontPreviewPage page(
            FontPreviewPageState::Dependencies{.fontSource = fonts.source(),
                                               .favoritesManager = &favorites,
                                               .defaultImageResource = ":/no-default-image.png",
                                               .workspaceStore = store});
        WindowShortcuts::install(page);
        page.resize(800, 600);
        page.show();
        page.activateWindow();
        // Shortcuts act in the active window; keys sent earlier could be lost.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        fonts.finishLast({"A", "B"});
        page.state().setCardSize(CardSize::tiny);

        QTest::keySequence(&page, keys);
        QTRY_VERIFY(!page.isVisible());
        // A second store on the same path reads what is on disk, not what the page's own store may
        // hold in memory.
        QCOMPARE(WorkspaceStore(file).load().workspace.cardSize, CardSize::tiny);
    }
};

GLYPHORA_TEST_MAIN(TestWindowShortcuts)
#include "tst_window_shortcuts.moc"
