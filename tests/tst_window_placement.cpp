/*
 * Follows a window's placement from the rule that fits a rectangle onto screens, through the
 * workspace file, to a real window that is closed and opened again. A restart is played by
 * building a fresh state on the same file, so whatever comes back must have been written before.
 * The keeper links a window with a state: it reports moves and maximising to the state and applies
 * a saved placement to a new window.
 */
#include "core/workspace_store.h"
#include "fake_font_source.h"
#include "test_main.h"
#include "ui/pages/window_placement_keeper.h"
#include "workspace/font_preview_page_state.h"
#include "workspace/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

// The window's size, place and maximised state kept in the workspace and given back on a screen there is.
class TestWindowPlacement : public QObject {
    Q_OBJECT

    FakeFontSource m_fonts;

private slots:
    void ontoTheScreensThereAre_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("placed");
        const QRect laptop(0, 0, 1366, 768);
        const QRect right(1366, 0, 1920, 1080);
        QTest::newRow("where it was")
            << QRect(40, 30, 1280, 720) << QList{laptop} << QRect(40, 30, 1280, 720);
        QTest::newRow("on the second screen")
            << QRect(1500, 100, 1280, 720) << QList{laptop, right} << QRect(1500, 100, 1280, 720);
        // The size is kept and the window moved back until it fits: 1366 - 1280 = 86 across and
        // 768 - 720 = 48 down, the furthest place where it is still whole.
        QTest::newRow("its screen is gone")
            << QRect(1500, 100, 1280, 720) << QList{laptop} << QRect(86, 48, 1280, 720);
        QTest::newRow("larger than the screen") << QRect(0, 0, 1920, 1080) << QList{laptop} << laptop;
        // Just x changes, from -600 to 0; y already fits and stays 10.
        QTest::newRow("half off the left edge")
            << QRect(-600, 10, 1000, 700) << QList{laptop} << QRect(0, 10, 1000, 700);
        // A null rectangle comes back when there is nothing to place or no screen to place it on.
        QTest::newRow("nothing kept") << QRect() << QList{laptop} << QRect();
        QTest::newRow("no screen") << QRect(0, 0, 800, 600) << QList<QRect>{} << QRect();
    }
    void ontoTheScreensThereAre()
    {
        QFETCH(QRect, saved);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, placed);
        QCOMPARE(WindowPlacement::onScreens(saved, screens), placed);
    }

    void keptInTheWorkspaceFile()
    {
        QTemporaryDir dir;
        WorkspaceStore store(dir.filePath("workspace.json"));
        SavedWorkspace workspace;
        // Loading before anything was saved must give an invalid geometry, which stands for
        // "nothing kept".
        QVERIFY(!store.load().workspace.windowGeometry.isValid());
        workspace.windowGeometry = QRect(40, 30, 1000, 700);
        workspace.windowMaximised = true;
        QVERIFY(store.save(workspace));
        QCOMPARE(store.load().workspace, workspace);
    }

    // A first start keeps the host's geometry; a moved and resized window comes back so at the next start,
    // maximised again when it was.
    void theWindowComesBackAsItWasLeft()
    {
        QTemporaryDir dir;
        // One start of the program: a new state with its own store on the shared file. setUp() has
        // to run before the saved placement can be read from the state.
        const auto start = [&] {
            auto state = std::make_unique<FontPreviewPageState>(FontPreviewPageState::Dependencies{
                .fontSource = m_fonts.source(),
                .workspaceStore = std::make_shared<WorkspaceStore>(dir.filePath("workspace.json"))});
            state->setUp();
            return state;
        };
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect first(screen.topLeft() + QPoint(10, 10), QSize(400, 300));
        // Differs from the first geometry in place and in size, so that neither can come back
        // right by chance. Both offsets start at the available area, clear of panels and task
        // bars.
        const QRect moved(screen.topLeft() + QPoint(30, 40), QSize(500, 350));
        {
            auto state = start();
            // Declared after the state, so the window is destroyed first, while the state its
            // keeper was given still exists.
            QWidget window;
            new WindowPlacementKeeper(window, *state);
            window.setGeometry(first);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(window.geometry(), first);
            window.setGeometry(moved);
            // The move reaches the state through window events, hence the wait.
            QTRY_COMPARE(state->windowPlacement().geometry, moved);
            QVERIFY(!state->windowPlacement().maximised);
            // Writes the file before this state ends; the next block has nothing else to start
            // from.
            state->saveNow();
        }
        {
            auto state = start();
            QCOMPARE(state->windowPlacement().geometry, moved);
            QWidget window;
            new WindowPlacementKeeper(window, *state);
            // The host sets its own geometry after the keeper was made, and the saved one still
            // has to win once the window is shown.
            window.setGeometry(first);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(window.geometry(), moved);
            window.setWindowState(Qt::WindowMaximized);
            QTRY_VERIFY(state->windowPlacement().maximised);
            // Maximising must not overwrite the kept rectangle with the size of the screen, or
            // there would be nothing to return to afterwards.
            QCOMPARE(state->windowPlacement().geometry, moved);
            state->saveNow();
        }
        auto state = start();
        QWidget window;
        new WindowPlacementKeeper(window, *state);
        window.setGeometry(first);
        window.show();
        QTRY_VERIFY(window.isMaximized());
        // The maximised window also has to know its earlier geometry, so that leaving the
        // maximised state brings it back.
        QCOMPARE(window.normalGeometry(), moved);
    }
};

GLYPHORA_TEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
