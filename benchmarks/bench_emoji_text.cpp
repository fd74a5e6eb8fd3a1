// Times a card's title with two emoji among ten letters against the same title without them: the layer
// drawn afresh from cached glyphs (a keystroke elsewhere, a text moved to a new size of layer), and drawn
// with every cache cold (the first show). The emoji come from the colour emoji font by fallback. Run at
// the default title's size on a 400 px card, plain and outlined.
//
// Usage: bench_emoji_text [font file]  (default: DejaVu Sans as fontconfig finds it); GLYPHORA_BENCH_TEXT
// replaces the title with emoji by another, to compare it with the same title without them.

#include "text/outlined_text.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString defaultFont()
{
    QProcess match;
    match.start(QStringLiteral("fc-match"),
                {QStringLiteral("-f"), QStringLiteral("%{file}"), QStringLiteral("DejaVu Sans")});
    match.waitForFinished(10000);
    return QString::fromUtf8(match.readAllStandardOutput());
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Figures {
    double warm;
    double cold;
};

Figures measure(const OutlinedText::Params& params)
{
    std::vector<double> warm;
    std::vector<double> cold;
    OutlinedText texts;
    texts.layer(params);
    for (int pass = 0; pass < 200; ++pass) {
        texts.clearLayers();
        QElapsedTimer timer;
        timer.start();
        texts.layer(params);
        warm.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    for (int pass = 0; pass < 10; ++pass) {
        OutlinedText fresh;
        // The fonts are opened first: a card's faces are open before its texts are drawn.
        OutlinedText::Params other = params;
        other.pixelSize += 1;
        fresh.layer(other);
        QElapsedTimer timer;
        timer.start();
        fresh.layer(params);
        cold.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return {median(warm), median(cold)};
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    TextStyle style;
    style.filePath = argc > 1 ? QString::fromLocal8Bit(argv[1]) : defaultFont();
    std::printf("font %s\n", qPrintable(style.filePath));
    const QString plain = QStringLiteral("BIG SALE NOW");
    const QString emoji = qEnvironmentVariableIsSet("GLYPHORA_BENCH_TEXT")
                              ? qEnvironmentVariable("GLYPHORA_BENCH_TEXT")
                              : QStringLiteral("🔥BIG SALE NOW🎉");
    for (double outline : {0.0, 3.0}) {
        OutlinedText::Params params{style,      {},      400 * 0.11, 700,
                                    0xFFFFFFFF, outline, 0xFF000000, QSizeF(400, 225)};
        params.text = plain;
        const Figures without = measure(params);
        params.text = emoji;
        const Figures with = measure(params);
        std::printf("%s: cached glyphs %.3f ms without emoji, %.3f ms with (%.2fx); cold %.2f ms / %.2f ms "
                    "(%.2fx)\n",
                    outline > 0 ? "outlined 3 px" : "plain", without.warm, with.warm,
                    with.warm / without.warm, without.cold, with.cold, with.cold / without.cold);
    }
    return 0;
}
