/*
 * Checks the steps of starting the application inside the test process: scaling a window rectangle
 * to a DPI, turning arguments into UTF-8 and showing a window through WindowPresenter. The scaling
 * and argument tests are table driven, each _data() slot filling the rows that its namesake
 * fetches. The presenter tests work with a probe window and a counting label: the label counts its
 * paints in the probe, and the probe's show event freezes that count, the label's geometry and the
 * window state, so they can be compared after the call returns.
 */
#include "dpi_scaling.h"
#include "host_arguments.h"
#include "test_main.h"
#include "window_presenter.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Remembers what the window looked like at the moment it was shown.
class ShowProbe final : public QWidget {
public:
    QLabel* label = nullptr;
    // -1 means the show event never came, so the later "> 0" checks fail for a window that was
    // never shown.
    int paintsOfLabelBeforeShow = -1;
    QRect labelGeometryAtShow;
    Qt::WindowStates stateAtShow;
    int labelPaints = 0;

protected:
    void showEvent(QShowEvent*) override
    {
        // Qt sends this event just before the widget becomes visible, so paints counted by now
        // happened while the window was hidden.
        paintsOfLabelBeforeShow = labelPaints;
        labelGeometryAtShow = label->geometry();
        stateAtShow = windowState();
    }
};

// Counts each paintEvent, including one that renders into an off-screen buffer, which is how a
// hidden window's label can be painted at all.
class CountingLabel final : public QLabel {
public:
    CountingLabel(const QString& text, int* paints) : QLabel(text), m_paints(paints) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++*m_paints;
        QLabel::paintEvent(event);
    }

private:
    // Not owned; it points at the probe's labelPaints, which must be valid whenever the label is
    // painted.
    int* m_paints;
};

} // namespace

class TestHostStart : public QObject {
    Q_OBJECT
private slots:
    void windowGeometryFollowsTheMonitorDpi_data()
    {
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("96 (100 %)") << 96u << 10 << 10 << 1280 << 720;
        QTest::newRow("120 (125 %), 12.5 truncated") << 120u << 12 << 12 << 1600 << 900;
        QTest::newRow("144 (150 %)") << 144u << 15 << 15 << 1920 << 1080;
        QTest::newRow("192 (200 %)") << 192u << 20 << 20 << 2560 << 1440;
    }
    void windowGeometryFollowsTheMonitorDpi()
    {
        QFETCH(unsigned, dpi);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, width);
        QFETCH(int, height);
        // Position and size are both scaled by dpi / 96: at 144, 10 * 1.5 = 15 and 1280 * 1.5 =
        // 1920.
        const DpiScaling::Rect physical = DpiScaling::scale({10, 10, 1280, 720}, dpi);
        QCOMPARE(physical, (DpiScaling::Rect{x, y, width, height}));
    }

    void scalingTruncatesTowardZero_data()
    {
        QTest::addColumn<int>("logical");
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<int>("physical");
        QTest::newRow("0.9 -> 0") << 1 << 90u << 0;
        // -10 * 120 / 96 = -12.5, where rounding down would give -13. The row also catches a
        // negative value wrapping around in unsigned arithmetic.
        QTest::newRow("-12.5 -> -12 (a monitor left of the primary one)") << -10 << 120u << -12;
        // 1 * 168 / 96 = 1.75, where rounding to nearest would give 2.
        QTest::newRow("1.75 -> 1") << 1 << 168u << 1;
    }
    void scalingTruncatesTowardZero()
    {
        QFETCH(int, logical);
        QFETCH(unsigned, dpi);
        QFETCH(int, physical);
        QCOMPARE(DpiScaling::scale(logical, dpi), physical);
    }

    void argumentsArriveAsUtf8WithoutTheProgramPath_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::newRow("none") << QStringList{"/usr/bin/glyphora_app"} << QList<QByteArray>{};
        QTest::newRow("alpha, beta gamma")
            << QStringList{"glyphora_app", "alpha", "beta gamma"} << QList<QByteArray>{"alpha", "beta gamma"};
        // Each of the two characters takes three bytes in UTF-8. The empty argument must remain an
        // element, or "z" would move from third to second place.
        QTest::newRow("non-ASCII and an empty one keep their places")
            << QStringList{"glyphora_app", QString::fromUtf8("書体"), "", "z"}
            << QList<QByteArray>{"\xe6\x9b\xb8\xe4\xbd\x93", "", "z"};
        // With an empty list there is no first entry to drop, and the result must still be empty.
        QTest::newRow("no program path at all") << QStringList{} << QList<QByteArray>{};
    }
    void argumentsArriveAsUtf8WithoutTheProgramPath()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QList<QByteArray>, expected);
        QList<QByteArray> actual;
        for (const std::string& argument : HostArguments::utf8(arguments))
            actual << QByteArray::fromStdString(argument);
        QCOMPARE(actual, expected);
    }

    // The first frame is whole: laid out and painted before the window is shown, and shown normal even
    // when a minimised state was asked for.
    void windowIsShownLaidOutAndPaintedInItsNormalState()
    {
        ShowProbe window;
        auto* layout = new QVBoxLayout(&window);
        window.label = new CountingLabel(QStringLiteral("Aa"), &window.labelPaints);
        layout->addWidget(window.label);
        window.setGeometry(10, 10, 640, 360);
        // Set before the call, so the presenter has to clear it; both the state at the show event
        // and the final one are checked.
        window.setWindowState(Qt::WindowMinimized);

        WindowPresenter::showWhenReady(window);

        QVERIFY(window.isVisible());
        QCOMPARE(window.stateAtShow, Qt::WindowNoState);
        QCOMPARE(window.windowState(), Qt::WindowNoState);
        QVERIFY(window.paintsOfLabelBeforeShow > 0);
        // The label is the only item in the layout, so it must fill the contents rectangle less
        // the margins. Matching at show time proves that the layout had already run.
        QCOMPARE(window.labelGeometryAtShow, window.contentsRect().marginsRemoved(layout->contentsMargins()));
    }

    // Content that comes while the window waits hidden is sized as it will be shown, so what it readies
    // (the first cards) is made for that size: a page switched in, and a panel opening beside it, both
    // after the wait began.
    void contentWaitedForIsLaidOutAtTheWindowsSize()
    {
        ShowProbe window;
        auto* layout = new QHBoxLayout(&window);
        window.label = new CountingLabel(QStringLiteral("Aa"), &window.labelPaints);
        auto* stack = new QStackedWidget;
        stack->addWidget(new QLabel(QStringLiteral("Loading")));
        stack->addWidget(window.label);
        layout->addWidget(stack, 1);
        auto* panel = new QWidget;
        // Takes no width at first, so opening it later narrows the stack and forces a second
        // layout.
        panel->setFixedWidth(0);
        layout->addWidget(panel);
        window.setGeometry(10, 10, 640, 360);
        const QMargins margins = layout->contentsMargins();
        // What is left for the stack, the only stretching item: 640 less both side margins, the
        // spacing between the two items and the opened panel's 200.
        const int expectedWidth = 640 - margins.left() - margins.right() - layout->spacing() - 200;
        // Fires only if events are processed during the wait; without that the label would never
        // reach the expected width.
        QTimer::singleShot(20, &window, [&] {
            stack->setCurrentIndex(1);
            panel->setFixedWidth(200);
        });

        QElapsedTimer waited;
        waited.start();
        int paintsWhileWaiting = -1;
        WindowPresenter::showWhenReady(
            window,
            [&] {
                // Overwritten on each call, so it ends up holding the count at the last readiness
                // check; -1 would mean that the condition was never asked.
                paintsWhileWaiting = window.labelPaints;
                return window.label->width() == expectedWidth;
            },
            5000);

        // Kept below the 5000 passed above, so a wait that merely ran out fails here.
        QVERIFY2(waited.elapsed() < 4000, "the content never got its size while the window was hidden");
        QCOMPARE(paintsWhileWaiting, 0);
        QCOMPARE(window.labelGeometryAtShow.width(), expectedWidth);
        // Together with the zero count at the last check, this places the first paint between
        // becoming ready and being shown.
        QVERIFY(window.paintsOfLabelBeforeShow > 0);
    }
};

GLYPHORA_TEST_MAIN(TestHostStart)
#include "tst_host_start.moc"
