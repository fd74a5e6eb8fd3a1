// How long the font index takes to build over a folder of fonts, how long a later start takes to read it
// back, and what it holds in memory.
//
//   bench_font_index FOLDER        (e.g. a corpus made by make_font_corpus.sh)
#include "core/opened_fonts.h"
#include "index/font_index.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>

namespace {

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_font_index FOLDER\n");
        return 2;
    }
    const QStringList files = OpenedFonts::gather({QString::fromLocal8Bit(argv[1])}).files;
    QTemporaryDir folder;
    const QString cacheFile = folder.filePath(QStringLiteral("font-index"));
    const double before = residentMb();

    QElapsedTimer wall;
    wall.start();
    const double cpuStart = processorSeconds();
    FontIndex::Built built = FontIndex::buildNow(files, {});
    const double buildWall = wall.elapsed() / 1000.0;
    const double buildCpu = processorSeconds() - cpuStart;
    FontIndexCache::save(cacheFile, built.files);
    const double held = residentMb() - before;
    // The list the window keeps; the per-file table is only for writing the cache.
    built.files = {};
    const qint64 faces = built.faces.size();
    built = {};

    malloc_trim(0);
    const double beforeReading = residentMb();
    wall.restart();
    FontIndexCache::Files cached = FontIndexCache::load(cacheFile);
    FontIndex::Built again = FontIndex::buildNow(files, cached);
    const double readBack = wall.elapsed() / 1000.0;
    // What a later start keeps: the faces, not the table read from disk.
    cached = {};
    again.files = {};
    malloc_trim(0);
    const double kept = residentMb() - beforeReading;

    QTextStream out(stdout);
    out << "files " << files.size() << ", faces " << faces << '\n'
        << "build: " << buildWall << " s wall, " << buildCpu << " s processor ("
        << 1000.0 * buildCpu / std::max<qint64>(1, faces) << " ms a face)\n"
        << "read back from " << QFile(cacheFile).size() / 1024 << " KB on disk: " << readBack << " s ("
        << again.filesRead << " files read again), resident +" << kept << " MB for the faces kept\n"
        << "resident after the build: +" << held << " MB\n";
    return 0;
}
