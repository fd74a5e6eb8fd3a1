// How long glyphora-thumbnailer takes per font file, as a file manager runs it: one process per file, its
// start included. Prints the median, the 90th percentile and the slowest, and how many files it refused.
//
//   bench_thumbnailer FOLDER [SIZE]        (e.g. /usr/share/fonts, or a corpus made by make_font_corpus.sh)
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "Usage: bench_thumbnailer FOLDER [SIZE]\n");
        return 2;
    }
    const QString size = arguments.value(2, QStringLiteral("256"));
    QTemporaryDir output;
    std::vector<double> times;
    int refused = 0;
    QDirIterator files(arguments.at(1), {"*.ttf", "*.otf", "*.ttc", "*.otc", "*.woff", "*.woff2"},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(QStringLiteral(GLYPHORA_THUMBNAILER_PATH),
                      {"-s", size, file, output.filePath(QStringLiteral("thumbnail.png"))});
        process.waitForFinished(-1);
        times.push_back(timer.nsecsElapsed() / 1e6);
        refused += process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0;
    }
    if (times.empty()) {
        std::fprintf(stderr, "No font files under %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("%zu files at %s px: median %.1f ms, 90th percentile %.1f ms, slowest %.1f ms; %d refused\n",
                times.size(), qPrintable(size), times[times.size() / 2], times[times.size() * 9 / 10],
                times.back(), refused);
    return 0;
}
