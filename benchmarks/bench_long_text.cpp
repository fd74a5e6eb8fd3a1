// Times one sample text of pathological length drawn on one card (400 px wide, the default title's size
// and the sentence's size): a pasted 100 KB and 1 MB paragraph, 40,000 zero-width spaces inside one word,
// 100,000 combining marks, and a letter after 20,000 spaces or after 4 MB of spaces or word joiners. Each
// must cost about what a screenful costs, never seconds. Then a keystroke in a Japanese title set plainly,
// with OpenType features and letter spacing on, and vertically.
//
// Usage: bench_long_text [font file] [Japanese font file]  (default: DejaVu Sans and IPAGothic as
// fontconfig finds them)

#include "text/outlined_text.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString defaultFont(const QString& family = QStringLiteral("DejaVu Sans"))
{
    QProcess match;
    match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"), family});
    match.waitForFinished(10000);
    return QString::fromUtf8(match.readAllStandardOutput());
}

// The median time of a keystroke in the title, each drawn afresh from glyphs already cached, as when a
// user types into a text every card shows.
double keystrokeMedian(const TextStyle& style, const Typesetting& typesetting)
{
    const QString title = QStringLiteral("縦書きのタイトル。Typography 2026");
    OutlinedText texts;
    OutlinedText::Params params{style, {}, 400 * 0.11, 600, 0xFFFFFFFF, 2.0, 0xFF000000, QSizeF(400, 225)};
    params.typesetting = typesetting;
    std::vector<double> times;
    for (int pass = 0; pass < 6; ++pass) {
        for (qsizetype length = 1; length <= title.size(); ++length) {
            params.text = title.left(length);
            texts.clearLayers();
            QElapsedTimer timer;
            timer.start();
            texts.layer(params);
            if (pass > 0)
                times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QString repeated(const QString& piece, qsizetype length)
{
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length)
        text += piece;
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    TextStyle style;
    style.filePath = argc > 1 ? QString::fromLocal8Bit(argv[1]) : defaultFont();
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    const QList<std::pair<const char*, QString>> cases{
        {"short title", QStringLiteral("Hello, World!")},
        {"100 KB paragraph", repeated(words, 100'000)},
        {"1 MB paragraph", repeated(words, 1'000'000)},
        {"40,000 zero-width spaces in a word", QStringLiteral("a") + QString(40'000, QChar(0x200B)) + "b"},
        {"100,000 combining marks", QStringLiteral("e") + QString(100'000, QChar(0x0301))},
        {"1 MB without a space", repeated(QStringLiteral("x"), 1'000'000)},
        {"20,000 spaces, then a letter", QStringLiteral("a") + QString(20'000, QLatin1Char(' ')) + "b"},
        {"4 MB of spaces, then a letter", QStringLiteral("a") + QString(4'000'000, QLatin1Char(' ')) + "b"},
        {"4 MB of word joiners, then a letter",
         QStringLiteral("a") + QString(4'000'000, QChar(0x2060)) + "b"},
    };
    std::printf("font %s\n", qPrintable(style.filePath));
    for (const auto& [name, text] : cases) {
        for (double ratio : {0.11, 0.03}) {
            OutlinedText texts;
            OutlinedText::Params params{style,      text, 400 * ratio, 600,
                                        0xFFFFFFFF, 2.0,  0xFF000000,  QSizeF(400, 225)};
            QElapsedTimer timer;
            timer.start();
            const auto layer = texts.layer(params);
            const double first = double(timer.nsecsElapsed()) / 1e6;
            // A keystroke: one more character, glyphs already cached.
            params.text += QLatin1Char('x');
            timer.restart();
            texts.layer(params);
            const double again = double(timer.nsecsElapsed()) / 1e6;
            std::printf("%-36s size %5.1f px: first %8.2f ms, keystroke %8.2f ms, block %.0f x %.0f\n", name,
                        params.pixelSize, first, again, layer->blockSize.width(), layer->blockSize.height());
        }
    }

    TextStyle japanese;
    japanese.filePath = argc > 2 ? QString::fromLocal8Bit(argv[2]) : defaultFont(QStringLiteral("IPAGothic"));
    std::printf("\nkeystroke in a title, font %s\n", qPrintable(japanese.filePath));
    const QList<QByteArray> features{"dlig", "smcp", "onum", "tnum", "ss01", "ss02", "palt", "liga=0"};
    const QList<std::pair<const char*, Typesetting>> settings{
        {"plain", {}},
        {"features and letter spacing", {0.1, 1.0, features, false}},
        {"vertical", {0, 1.0, {}, true}},
        {"vertical with features", {0.1, 1.4, features, true}},
    };
    keystrokeMedian(japanese, {}); // warms the process up, so the first figure is not the slowest
    const double plain = keystrokeMedian(japanese, {});
    for (const auto& [name, typesetting] : settings) {
        const double median = typesetting == Typesetting() ? plain : keystrokeMedian(japanese, typesetting);
        std::printf("%-36s median %6.3f ms, %.2f x plain\n", name, median, median / plain);
    }
    return 0;
}
