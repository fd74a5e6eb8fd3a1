// How long the font index takes to build over a folder of fonts, how long a later start takes to read it
// back, and what it holds in memory.
//
//   bench_font_index FOLDER        (e.g. a corpus made by make_font_corpus.sh)
#include "bench_fixtures.h"
#include "core/opened_fonts.h"
#include "index/face_facts.h"
#include "index/font_facets.h"
#include "index/font_index.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The kernel's highest resident memory of this process since the last reset, and the reset: what a step
// held at its peak, not only what it left behind.
double peakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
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
    malloc_trim(0);
    const double before = BenchFixtures::residentMegabytes();
    resetPeakResident();

    QElapsedTimer wall;
    wall.start();
    const double cpuStart = processorSeconds();
    FontIndex::Built built = FontIndex::buildNow(files, {});
    const double buildWall = wall.elapsed() / 1000.0;
    const double buildCpu = processorSeconds() - cpuStart;
    FontIndexCache::save(cacheFile, built.files);
    const double held = BenchFixtures::residentMegabytes() - before;
    const double peak = peakResidentMegabytes() - before;
    // The list the window keeps; the per-file table is only for writing the cache.
    built.files = {};
    const qint64 faces = built.faces.size();
    built = {};

    malloc_trim(0);
    const double beforeReading = BenchFixtures::residentMegabytes();
    wall.restart();
    FontIndexCache::Files cached = FontIndexCache::load(cacheFile);
    const double loaded = wall.elapsed() / 1000.0;
    FontIndex::Built again = FontIndex::buildNow(files, cached);
    const double readBack = wall.elapsed() / 1000.0;
    // What a later start keeps: the faces, not the table read from disk.
    cached = {};
    again.files = {};
    malloc_trim(0);
    const double kept = BenchFixtures::residentMegabytes() - beforeReading;

    // A change of facets: the whole list refiltered, at 20,000 families at least (the faces repeated).
    const qsizetype families = std::max<qsizetype>(20000, again.faces.size());
    wall.restart();
    FontFacetTable table;
    table.reset(families);
    for (qsizetype row = 0; row < families && !again.faces.isEmpty(); ++row)
        table.setRow(row, {&again.faces[row % again.faces.size()]});
    const double tableMs = wall.nsecsElapsed() / 1e6;
    QList<FontFacets> changes(4);
    changes[0].features = {QStringLiteral("smcp")};
    changes[1].minWeight = 700;
    changes[1].italic = true;
    changes[2].languages = {QStringLiteral("vi"), QStringLiteral("ru")};
    changes[2].freeForCommercialUse = true;
    changes[3].maker = QStringLiteral("google");
    changes[3].variable = true;
    double slowest = 0;
    qsizetype matched = 0;
    for (int round = 0; round < 25; ++round) {
        for (const FontFacets& facets : std::as_const(changes)) {
            wall.restart();
            const std::vector<char> matches =
                table.matching(facets, round % 2 ? std::optional(TypefaceCategory::serif) : std::nullopt);
            slowest = std::max(slowest, wall.nsecsElapsed() / 1e6);
            matched += std::count(matches.cbegin(), matches.cend(), 1);
        }
    }

    QTextStream out(stdout);
    out << "files " << files.size() << ", faces " << faces << '\n'
        << "build: " << buildWall << " s wall, " << buildCpu << " s processor ("
        << 1000.0 * buildCpu / std::max<qint64>(1, faces) << " ms a face)\n"
        << "read back from " << QFile(cacheFile).size() / 1024 << " KB on disk: " << readBack
        << " s (the file " << loaded << " s, " << again.filesRead << " files read again), resident +" << kept
        << " MB for the faces kept\n"
        << "resident after the build: +" << held << " MB, at its peak +" << peak << " MB\n"
        << "facet table of " << families << " families built in " << tableMs << " ms\n"
        << "facets refiltered over " << families << " families: slowest " << slowest << " ms (" << matched
        << " matches in 100 changes)\n";
    return 0;
}
