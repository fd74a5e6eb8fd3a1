// Measures the workspace as a user meets it: start-up to the first screenful of cards drawn in their own
// faces (the window shown as the application shows it: once its first cards are ready, or after a quarter
// of a second with the progress indicator), a drag, a keystroke, scrolling and memory. Run through
// run_workspace_bench.sh, which points fontconfig at a corpus of N fonts. With --favorites N, that many of
// the installed families (spread over the list) are favourites from the start. The scroll and arrow-key
// frames are also taken from the same cards in a QListView (wrapping list mode, uniform item sizes, a
// delegate painting FontPreviewCard), the measure the hand-made grid view is kept against. With
// --scroll-frames N, the scroll stops after N frames and the QListView comparison and the memory passes are
// left out, for short comparison runs. --scroll-only leaves out the drag, the keystrokes, the arrow keys, the
// "filled in" steps and the QListView, for memory figures in a fraction of the time. --passes N (at least
// and by default 2) scrolls over the families N times, printing the memory after each. --index-cache empty
// removes the font index's cache first, so the index (and the faces' likeness descriptors) is built while
// the figures are taken; --index-cache warm reads it back from the cache an earlier run left (made first by
// a run of its own when there is none), the same work as a usual start. With either, the run ends once the
// index is complete and prints when that was. The peak resident memory is printed at the end; with
// --startup-only, once fontconfig's index and the font index are ready (with an empty fontconfig cache the
// first is built behind the window, and the peak is then the indexing's).
//
// Frame figures are the time the UI thread spends on the event. Card text layers are drawn on worker
// threads, so "filled in after" is the time from the same event until every visible card shows its
// finished layers.
#include "bench_fixtures.h"
#include "core/favorites_manager.h"
#include "core/font_manager.h"
#include "core/platform_services.h"
#include "fake_documents_folder.h"
#include "index/font_index.h"
#include "my_app.h"
#include "text/font_configuration.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/grid/card_render_cache.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_list_model.h"
#include "ui/pages/font_preview_page.h"
#include "window_presenter.h"
#include "workspace/font_finder.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <sys/resource.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Every (families / count)-th installed family, written as the favourites file of the folder.
void writeFavorites(const QString& folder, int count)
{
    const QStringList families = FontManager::instance().getFonts().result().families;
    QStringList favorites;
    const double stride = families.size() / double(std::max(1, count));
    for (int i = 0; i < count && i < families.size(); ++i)
        favorites.append(families[int(i * stride)]);
    QSaveFile file(folder + QLatin1Char('/') + FavoritesManager::fileName());
    if (!file.open(QIODevice::WriteOnly) || file.write(FavoritesManager::encodeFavorites(favorites)) < 0 ||
        !file.commit())
        std::printf("could not write the favourites file\n");
}

// The resident memory, and the page faults so far: memory taken afresh costs one each 4 KB. With glibc,
// also the heaps' blocks in use and the free memory they hold (every thread's).
void printMemory(const char* what)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-34s %7.1f MB   %ld page faults so far", what, BenchFixtures::residentMegabytes(),
                usage.ru_minflt);
#ifdef __GLIBC__
    const struct mallinfo2 heap = mallinfo2();
    std::printf("   heap %.1f MB in use, %.1f MB free", (heap.uordblks + heap.hblkhd) / 1048576.0,
                heap.fordblks / 1048576.0);
#endif
    std::printf("\n");
}

// User and system time of the whole process, every thread.
double processorMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Each cache of the cards' pictures and texts: its budget, what it holds and in how many entries.
void printCaches(const FontGridView* grid)
{
    for (const CacheFigures& cache : grid->renderCache().cacheFigures())
        std::printf("  %-32s budget %6.1f MB, holds %6.1f MB in %5lld entries\n", qPrintable(cache.name),
                    cache.budgetBytes / 1048576.0, cache.bytes / 1048576.0,
                    static_cast<long long>(cache.entries));
}

struct Stats {
    double median = 0, p99 = 0, max = 0;
};

Stats stats(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[std::min(samples.size() - 1, samples.size() * 99 / 100)],
            samples.back()};
}

void print(const char* what, const Stats& s)
{
    std::printf("%-34s median %7.2f ms   p99 %7.2f ms   max %7.2f ms\n", what, s.median, s.p99, s.max);
}

class CardDelegate final : public QStyledItemDelegate {
public:
    explicit CardDelegate(const FontGridView* grid) : m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_grid->hasCard(index.row()))
            return;
        const QRect cell(option.rect.topLeft(), cellSize());
        if (option.widget)
            m_cache.fitScreen(option.widget->size(), option.widget->devicePixelRatioF());
        painter->save();
        painter->setClipRect(cell);
        m_grid->card(index.row()).paint(*painter, cell, m_cache);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return cellSize() + QSize(FontGridView::spacing, FontGridView::spacing);
    }
    QSize cellSize() const
    {
        return QSize(int(m_grid->gridLayout().cellWidth), int(m_grid->gridLayout().cellHeight));
    }

private:
    const FontGridView* m_grid;
    mutable CardRenderCache m_cache;
};

// Runs the event loop until every visible card of the grid shows its finished layers.
void waitUntilFilledIn(const FontGridView* grid)
{
    QElapsedTimer waited;
    waited.start();
    // Wakes the wait now and then, so the time limit holds even when no layer comes.
    QTimer tick;
    tick.start(20);
    while (!grid->layersReady() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The cells that got their layers are repainted by the events the last layer posted.
    QCoreApplication::processEvents();
}

std::vector<double> scrollFrames(QAbstractScrollArea* view, size_t maxFrames)
{
    std::vector<double> frames;
    QElapsedTimer timer;
    QScrollBar* bar = view->verticalScrollBar();
    const int step = std::max(1, view->viewport()->height() / 3);
    for (int value = 0; value <= bar->maximum() && frames.size() < maxFrames; value += step) {
        timer.start();
        bar->setValue(value);
        // The view paints what the scroll left it to paint, as the event loop has it do.
        QCoreApplication::processEvents();
        frames.push_back(timer.nsecsElapsed() / 1e6);
    }
    return frames;
}

// Down to the last row and back up again, a frame per key.
std::vector<double> arrowKeyFrames(QAbstractScrollArea* view)
{
    std::vector<double> frames;
    QElapsedTimer timer;
    view->setFocus();
    for (int i = 0; i < 400; ++i) {
        timer.start();
        QTest::keyClick(view, i < 200 ? Qt::Key_Down : Qt::Key_Up);
        view->viewport()->repaint();
        QCoreApplication::processEvents();
        frames.push_back(timer.nsecsElapsed() / 1e6);
    }
    return frames;
}

// Whether every card on screen has its face.
bool firstScreenReady(FontPreviewPage& page)
{
    if (page.state().isLoading())
        return false;
    const FontGridView* grid = page.grid();
    for (int index : grid->visibleIndexes()) {
        if (!grid->model()->style(index))
            return false;
    }
    return true;
}

// The word after the option on the command line; empty without it.
std::string optionValue(int argc, char* argv[], const char* option)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0)
            return argv[i + 1];
    }
    return {};
}

// Before the measured run: the index cache removed (empty, prepare), or made by a run of its own when there
// is none (warm).
void prepareIndexCache(int argc, char* argv[], const std::string& mode)
{
    const QString cacheFile = FontIndex::defaultCacheFile();
    if (mode == "empty" || mode == "prepare") {
        QFile::remove(cacheFile);
    } else if (mode == "warm" && !QFile::exists(cacheFile)) {
        const std::string command = std::string("'") + argv[0] + "' " + (argc > 1 ? argv[1] : "1280x720") +
                                    " --index-cache prepare >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0 || !QFile::exists(cacheFile))
            std::printf("could not make the font index cache\n");
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string indexCache = optionValue(argc, argv, "--index-cache");
    if (!indexCache.empty())
        prepareIndexCache(argc, argv, indexCache);
    const auto processStart = std::chrono::steady_clock::now();
    MyApp::scanFontsAhead();
    MyApp::useInterfaceFontsOnly();
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const QSize window = args.size() > 1
                             ? QSize(args[1].section('x', 0, 0).toInt(), args[1].section('x', 1, 1).toInt())
                             : QSize(1280, 720);
    const bool startupOnly = args.contains(QStringLiteral("--startup-only"));
    const bool scrollOnly = args.contains(QStringLiteral("--scroll-only"));
    const qsizetype favoritesArg = args.indexOf(QStringLiteral("--favorites"));
    const int favoriteCount = favoritesArg > 0 ? args.value(favoritesArg + 1).toInt() : 0;
    const qsizetype scrollFramesArg = args.indexOf(QStringLiteral("--scroll-frames"));
    const size_t maxScrollFrames = scrollFramesArg > 0 ? args.value(scrollFramesArg + 1).toUInt() : 4000;
    const qsizetype passesArg = args.indexOf(QStringLiteral("--passes"));
    const int passes = passesArg > 0 ? std::max(2, args.value(passesArg + 1).toInt()) : 2;

    PlatformServices::registerPlatformServices();
    FileDialogs::registerFileDialogs();
    MyApp myApp(application, {QStringLiteral("en")});
    FontPreviewPageState::Dependencies dependencies;
    QTemporaryDir documents;
    FakeDocumentsFolder documentsFolder(documents.path());
    std::unique_ptr<FavoritesManager> favorites;
    if (favoriteCount > 0) {
        writeFavorites(documents.path(), favoriteCount);
        favorites = std::make_unique<FavoritesManager>(&documentsFolder);
        dependencies.favoritesManager = favorites.get();
    }
    FontPreviewPage page(dependencies);
    page.resize(window);
    const FontIndex& fontIndex = page.state().finder().index();
    double indexCompleteMs = -1;
    QObject::connect(&fontIndex, &FontIndex::finished, [&] {
        if (indexCompleteMs >= 0)
            return;
        indexCompleteMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart)
                .count();
        printMemory("resident at the index's completion");
    });
    // With --index-cache, the run ends once the index is complete (the cache is then written), saying when.
    const auto finish = [&] {
        if (indexCache.empty())
            return 0;
        const bool during = indexCompleteMs >= 0;
        if (!QTest::qWaitFor([&] { return indexCompleteMs >= 0; }, 600000))
            std::printf("the font index was not complete after ten minutes\n");
        std::printf("%-34s %7.1f ms from main (%s the steps above), %d files read\n", "font index complete",
                    indexCompleteMs, during ? "during" : "after", fontIndex.filesRead());
        return 0;
    };
    WindowPresenter::showWhenReady(
        page, [&] { return MyApp::isHomeScreenReady(page); }, MyApp::homeScreenWaitMs);
    if (!QTest::qWaitFor([&] { return firstScreenReady(page); }, 120000))
        std::printf("the first screen did not get its faces within two minutes\n");
    page.grid()->viewport()->repaint();
    waitUntilFilledIn(page.grid());
    const double startup =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
    const int families = int(page.state().fonts().size());
    std::printf("window %dx%d, %d families, %d favourites, %d cards on screen\n", window.width(),
                window.height(), families, favorites ? int(favorites->favorites().size()) : 0,
                int(page.grid()->visibleIndexes().size()));
    std::printf("%-34s %7.1f ms (from main, in-process clock)\n", "first screen in own faces", startup);
    // The launching script passes its clock so the time before main (loading libraries) counts too.
    const qint64 launchedAt = qEnvironmentVariable("GLYPHORA_BENCH_LAUNCHED_AT_NS").toLongLong();
    if (launchedAt > 0) {
        const double fromLaunch = (QDateTime::currentMSecsSinceEpoch() * 1e6 - double(launchedAt)) / 1e6;
        std::printf("%-34s %7.1f ms (from launch)\n", "first screen in own faces", fromLaunch);
    }
    // On a shared machine the wall clock mostly measures the wait for a processor; this does not.
    std::printf("%-34s %7.1f ms\n", "processor time to first screen", processorMs());
    printMemory("resident after first screen");
    // Indexing the fonts afresh (an empty fontconfig cache) peaks while it runs, behind the first screen.
    const auto printPeak = [] {
        std::printf("%-34s %7.1f MB\n", "peak resident so far", BenchFixtures::peakResidentMegabytes());
    };
    // Work left running after the first screen (faces for cards far from view) keeps the processor busy.
    const double atFirstScreen = processorMs();
    QTest::qWait(1000);
    const double afterOne = processorMs();
    QTest::qWait(2000);
    std::printf("%-34s %7.1f ms in the first second, %.1f ms in the next two\n",
                "processor time after first screen", afterOne - atFirstScreen, processorMs() - afterOne);
    if (indexCache == "prepare")
        return finish();
    if (startupOnly) {
        // With an empty fontconfig cache, fontconfig indexes the installed fonts behind the window meanwhile.
        FontConfiguration::installed();
        const auto sinceMain = [&] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart)
                .count();
        };
        std::printf("%-34s %7.1f ms (from main)\n", "fontconfig's index ready", sinceMain());
        // The peak compared between starts is the one once the finder's index is also read, which a start
        // from fontconfig's cache and one without it both go through.
        if (!QTest::qWaitFor([&] { return !page.state().finder().isIndexing(); }, 120000))
            std::printf("the font index was not ready within two minutes\n");
        std::printf("%-34s %7.1f ms (from main)\n", "font index ready", sinceMain());
        printPeak();
        return finish();
    }

    FontGridView* grid = page.grid();
    QWidget* viewport = grid->viewport();
    QElapsedTimer timer;
    if (scrollOnly) {
        print("scroll frame", stats(scrollFrames(grid, maxScrollFrames)));
    } else {

        // Drag: press on the first text of the first card, then move in small steps.
        const QRect cell = grid->cellRect(0);
        const QPoint press(cell.center().x(), cell.top() + 30 + int(cell.width() / 2.0 * 0.8));
        // The press has a frame of its own (the pressed card becomes the current one), painted before the
        // first move as the event loop has it when the pointer moves on after a moment.
        timer.start();
        QTest::mousePress(viewport, Qt::LeftButton, {}, press);
        QCoreApplication::processEvents();
        std::printf("%-34s %7.2f ms\n", "drag press frame", timer.nsecsElapsed() / 1e6);
        std::vector<double> drag;
        for (int i = 0; i < 200; ++i) {
            const QPoint to = press + QPoint((i % 40) * 3 - 60, (i % 20) * 2 - 20);
            timer.start();
            QTest::mouseMove(viewport, to);
            // The view paints what the move left it to paint, as the event loop has it do.
            QCoreApplication::processEvents();
            drag.push_back(timer.nsecsElapsed() / 1e6);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, press);
        print("drag move (all visible cards)", stats(drag));

        // Typing into the second text, one character at a time.
        std::vector<double> typing;
        std::vector<double> typingFilled;
        QString text = page.state().previewTexts().at(0).text();
        for (const QChar c : QStringLiteral("The quick brown fox jumps over the lazy dog")) {
            text += c;
            timer.start();
            page.state().changeText(0, {.text = text});
            // The cards keep their pictures until the new texts are drawn; what the edit left to paint
            // is painted, as the event loop has it do.
            QCoreApplication::processEvents();
            typing.push_back(timer.nsecsElapsed() / 1e6);
            waitUntilFilledIn(grid);
            typingFilled.push_back(timer.nsecsElapsed() / 1e6);
        }
        print("keystroke (all visible cards)", stats(typing));
        print("keystroke, filled in after", stats(typingFilled));

        // Arrow keys, then scrolling from the first family on, then a screen at a time through cards never
        // seen before, each step waiting until its cards are filled in.
        print("arrow key frame", stats(arrowKeyFrames(grid)));
        grid->verticalScrollBar()->setValue(0);
        print("scroll frame", stats(scrollFrames(grid, maxScrollFrames)));
        {
            QScrollBar* bar = grid->verticalScrollBar();
            waitUntilFilledIn(grid);
            std::vector<double> filled;
            // Against the time to fill in, whether the workers had the processors to themselves: with two
            // workers busy throughout, a screen takes half its processor time.
            std::vector<double> processor;
            for (int i = 0; i < 60 && bar->value() < bar->maximum(); ++i) {
                timer.start();
                const double processorBefore = processorMs();
                bar->setValue(bar->value() + viewport->height());
                QCoreApplication::processEvents();
                waitUntilFilledIn(grid);
                filled.push_back(timer.nsecsElapsed() / 1e6);
                processor.push_back(processorMs() - processorBefore);
            }
            print("scroll, filled in after", stats(filled));
            print("scroll, processor time per screen", stats(processor));
        }
        if (scrollFramesArg > 0)
            return finish();

        {
            QListView list;
            CardDelegate delegate(grid);
            list.setFlow(QListView::LeftToRight);
            list.setWrapping(true);
            list.setResizeMode(QListView::Adjust);
            list.setUniformItemSizes(true);
            list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list.setItemDelegate(&delegate);
            list.setModel(page.fontList());
            list.setCurrentIndex(page.fontList()->index(0));
            list.resize(grid->size());
            list.show();
            QCoreApplication::processEvents();
            print("arrow key frame, QListView", stats(arrowKeyFrames(&list)));
            list.verticalScrollBar()->setValue(0);
            print("scroll frame, QListView", stats(scrollFrames(&list, maxScrollFrames)));
        }
    }
    // Each pass ends once the faces are prepared and the cards on screen filled in, so that the memory is
    // read at rest; the later ones go over the same families as the first (which stops after the most
    // frames), so that what changes from one to the next is the caches' and the heap's, not more families'.
    const auto settle = [&] {
        if (!QTest::qWaitFor([&] { return !page.state().isPreparingStyles(); }, 120000))
            std::printf("styles were still being prepared after two minutes\n");
        waitUntilFilledIn(grid);
    };
    // Then again once the window has been at rest for two seconds, as a user looking at the cards leaves
    // it: what it keeps after use.
    const auto printAtRest = [&](const char* what) {
        const double before = processorMs();
        QTest::qWait(2000);
        printMemory(what);
        std::printf("  (%.1f ms of processor time at rest)\n", processorMs() - before);
    };
    settle();
    printMemory("resident after scrolling all");
    printAtRest("  and at rest two seconds later");
    printCaches(grid);
    for (int pass = 2; pass <= passes; ++pass) {
        grid->verticalScrollBar()->setValue(0);
        waitUntilFilledIn(grid);
        const QByteArray which = pass == 2 ? QByteArray("a second pass") : "pass " + QByteArray::number(pass);
        print(("scroll frame, " + which).constData(), stats(scrollFrames(grid, maxScrollFrames)));
        settle();
        printMemory(("resident after " + which).constData());
        printAtRest("  and at rest two seconds later");
        printCaches(grid);
    }
    printPeak();
    return finish();
}
