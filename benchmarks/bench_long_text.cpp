// Times one sample text of pathological length drawn on one card (400 px wide, the default title's size
// and the sentence's size): a pasted 100 KB and 1 MB paragraph, 40,000 zero-width spaces inside one word,
// and 100,000 combining marks. Each must cost about what a screenful costs, never seconds.
//
// Usage: bench_long_text [font file]  (default: DejaVu Sans as fontconfig finds it)

#include "text/outlined_text.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>

#include <cstdio>

namespace {

QString defaultFont()
{
    QProcess match;
    match.start(QStringLiteral("fc-match"),
                {QStringLiteral("-f"), QStringLiteral("%{file}"), QStringLiteral("DejaVu Sans")});
    match.waitForFinished(10000);
    return QString::fromUtf8(match.readAllStandardOutput());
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
    return 0;
}
