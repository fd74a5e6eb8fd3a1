// Prints how long one keystroke in the search field takes to filter a large font list, and how long
// preparing the list takes. A keystroke should stay well under one 16 ms frame.

#include "bench_fixtures.h"
#include "models/font_name_filter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cstdio>

using namespace BenchFixtures;

namespace {

// Latin and Japanese families mixed, with the word shapes real file names have.
QStringList makeNames(int count)
{
    const QStringList latin{"Noto",   "Sans",    "Serif",     "Source",  "Code", "Pro",     "Mono", "Gothic",
                            "Mincho", "Display", "Condensed", "Rounded", "Slab", "Grotesk", "Book"};
    const QStringList japanese{"ゴシック", "明朝",     "丸ゴシック", "メイリオ",
                               "游",       "ヒラギノ", "ﾃﾞｻﾞｲﾝ",     "ＵＤ"};
    QRandomGenerator random(20000);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name;
        const int words = 2 + int(random.bounded(3));
        for (int w = 0; w < words; ++w) {
            const bool useJapanese = random.bounded(4) == 0;
            const QStringList& pool = useJapanese ? japanese : latin;
            name += pool[int(random.bounded(pool.size()))];
            if (random.bounded(2) == 0)
                name += QLatin1Char(' ');
        }
        names.append(name + QString::number(i));
    }
    return names;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int count = 20000;
    const QStringList names = makeNames(count);

    QElapsedTimer timer;
    timer.start();
    const FontNameFilter filter(names);
    const double buildMs = double(timer.nsecsElapsed()) / 1e6;

    // The keystrokes of typing two searches, one Latin and one Japanese in half-width kana.
    const QStringList queries{"n",       "no", "not", "noto", "noto ", "noto s",
                              "noto sa", "ｺ",  "ｺﾞ",  "ｺﾞｼ",  "ｺﾞｼｯｸ"};
    const int rounds = 20;
    timer.restart();
    filter.matchingIndexes(queries.first());
    const double firstMs = double(timer.nsecsElapsed()) / 1e6;

    QList<double> samples;
    double worstMs = 0;
    qsizetype matched = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const QString& query : queries) {
            timer.restart();
            matched += filter.matchingIndexes(query).size();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            samples.append(ms);
            worstMs = std::max(worstMs, ms);
        }
    }

    std::printf("names: %d\n", count);
    std::printf("prepare list: %.2f ms\n", buildMs);
    std::printf("first keystroke: %.3f ms\n", firstMs);
    // The worst case mostly measures the scheduler on a busy machine; the median and 95th percentile
    // measure the filter.
    std::printf("per keystroke: median %.3f ms, 95th percentile %.3f ms, worst %.3f ms (%lld keystrokes, "
                "%lld matches)\n",
                percentileMs(samples, 0.5), percentileMs(samples, 0.95), worstMs,
                static_cast<long long>(samples.size()), static_cast<long long>(matched));
    return 0;
}
