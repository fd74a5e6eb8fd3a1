// Prints how long each frame takes while the character grid of a CJK font scrolls from its first
// character to its last, a third of a screen per frame, every frame painting the rows that came into view.
// No frame should take more than 16 ms. The UI thread's processor time per frame is printed too: on a
// loaded machine the wall clock also counts the time other programs had the processor.
//
// Usage: bench_character_grid [font file] (default: Noto Sans CJK from fonts-noto-cjk, else IPAGothic)

#include "text/font_details.h"
#include "ui/details/character_grid_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString file = argc > 1 ? QString::fromLocal8Bit(argv[1])
                            : QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    if (!QFile::exists(file))
        file = QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");

    QElapsedTimer timer;
    timer.start();
    const FontDetails details = FontDetails::read(file, 0, false);
    const double readMs = double(timer.nsecsElapsed()) / 1e6;
    TextStyle style;
    style.filePath = file;

    CharacterGridView grid;
    grid.resize(1000, 700);
    grid.show();
    if (!QTest::qWaitForWindowExposed(&grid))
        return 1;
    grid.setValues(style, details.characters);

    const auto processorMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    // The first frame fills the whole view as the tab is shown; the frames after it are the scroll's.
    timer.start();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const double firstPaintMs = double(timer.nsecsElapsed()) / 1e6;
    QList<double> frames;
    QList<double> processor;
    QScrollBar* bar = grid.verticalScrollBar();
    const int step = grid.viewport()->height() / 3;
    for (int at = step;; at += step) {
        timer.start();
        const double processorStart = processorMs();
        bar->setValue(std::min(at, bar->maximum()));
        // The frame as the event loop draws it: whatever the scroll left to paint, painted and flushed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        frames.append(double(timer.nsecsElapsed()) / 1e6);
        processor.append(processorMs() - processorStart);
        if (at >= bar->maximum())
            break;
    }
    std::sort(frames.begin(), frames.end());
    std::sort(processor.begin(), processor.end());
    const auto over = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.0; });
    std::printf(
        "%s: %lld characters read in %.0f ms; first paint of the view %.1f ms; %lld scroll frames from the "
        "first character to the last: median %.2f ms, "
        "95th percentile %.2f ms, worst %.2f ms, %lld over 16 ms; processor time per frame: median %.2f ms, "
        "95th percentile %.2f ms, worst %.2f ms\n",
        qPrintable(file), qint64(details.characters.size()), readMs, firstPaintMs, qint64(frames.size()),
        frames[frames.size() / 2], frames[qsizetype(frames.size() * 0.95)], frames.last(), qint64(over),
        processor[processor.size() / 2], processor[qsizetype(processor.size() * 0.95)], processor.last());
    return 0;
}
