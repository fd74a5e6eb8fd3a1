// Times what the card grid asks of the card painting on the screens Glyphora targets: 24 visible cards,
// 204 px wide on 1280 × 720 and 400 px on 2560 × 1440, each with the default sample texts plus a new
// one, drawn offscreen. Targets: a keystroke under 33 ms, a drag move under 4 ms at the 99th percentile.
//
// Usage: bench_card_rendering [font files...]  (default: up to 24 installed fonts found by fontconfig)

#include "bench_fixtures.h"
#include "text/font_face_loader.h"
#include "ui/grid/card_render_cache.h"
#include "ui/grid/font_preview_card.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cstdio>

using namespace BenchFixtures;

namespace {

// Both the number of cells per frame and the most fonts main loads, so each card can have a font
// of its own.
constexpr int visibleCards = 24;
constexpr int spacing = 8;

// Summary of a series of frame times in milliseconds; stays all zero for an empty series.
struct Stats {
    double median = 0;
    double p99 = 0;
    double max = 0;
};

// Takes the list by value, since sorting must not reorder the caller's samples.
Stats stats(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    if (samples.isEmpty())
        return {};
    const auto at = [&](double q) {
        // Cuts q * size down to an index and caps it at the last sample. With 600 samples p99 is
        // index 594, so five are slower or equal; with 20 the median is index 10, the upper of the
        // two middle values.
        return samples.at(qMin(samples.size() - 1, qsizetype(q * samples.size())));
    };
    return {at(0.5), at(0.99), samples.last()};
}

// Stands in for the card grid: a frame image, fixed cell rectangles and one render cache that
// lives as long as the object. Texts changed through texts() appear at the next paintFrame, and
// what earlier frames cached stays available to later ones.
class Screen {
public:
    Screen(QSize size, double cardWidth, QList<TextStyle> styles, QImage background)
        : m_frame(size, QImage::Format_ARGB32_Premultiplied), m_cardWidth(cardWidth),
          m_styles(std::move(styles)), m_background(std::move(background))
    {
        // A 1280 px screen with 204 px cards gives 1224 / 212 = 5 columns, and 2560 px with 400 px
        // cards gives 2504 / 408 = 6.
        const int columns = qMax(1, (size.width() - 56) / (int(cardWidth) + spacing));
        // One card without texts is measured for the height of all cells. It uses m_background
        // because the parameter has already been moved from.
        const int height =
            FontPreviewCard({"x", TextStyle(), {}, m_background, cardWidth}).heightForWidth(int(cardWidth));
        // Cells fill row by row: with 5 columns of 204 px, card 7 stands in column 2 of row 1, at
        // x = 8 + 2 * 212 = 432.
        for (int i = 0; i < visibleCards; ++i)
            m_cells << QRect(8 + (i % columns) * (int(cardWidth) + spacing),
                             8 + (i / columns) * (height + spacing), int(cardWidth), height);
        m_texts = {
            PreviewTextConfig("Hello, World!", {0.5, 0.8}, 0.11, 600, 0xFFFFFFFF, 0xFFFF0000, 5.0),
            PreviewTextConfig(
                "This is a sample.\nYou can change the image and text in the settings.\nThis text can "
                "be dragged to move.",
                {1.0, 0.1}, 0.03, 600, 0xFFF3FF00, 0xFF000000, 2.0),
            PreviewTextConfig("New Text", {0.5, 0.5}, 0.05, 400, 0xFF000000, 0xFF000000, 0),
        };
    }

    QList<PreviewTextConfig>& texts() { return m_texts; }
    CardRenderCache& cache() { return m_cache; }

    // One frame of the grid: every visible card painted from the caches, in milliseconds. The ground
    // under the cards is filled first but timed apart (fillTime), since the view's background is Qt's.
    double paintFrame()
    {
        QPainter painter(&m_frame);
        QElapsedTimer timer;
        timer.start();
        painter.fillRect(m_frame.rect(), QColor(0xFD, 0xFC, 0xFF));
        m_fillTime = timer.nsecsElapsed() / 1e6;
        // Restarted so that the returned time leaves out the fill.
        timer.restart();
        for (int i = 0; i < m_cells.size(); ++i) {
            // Building the card is part of the timed frame. Styles repeat when there are fewer
            // than cards: with 5 styles, card 7 takes style 2. The last two flags are set on 8 and
            // 5 of the 24 cards.
            const FontPreviewCard card({QFileInfo(m_styles.at(i % m_styles.size()).filePath).baseName(),
                                        m_styles.at(i % m_styles.size()), m_texts, m_background, m_cardWidth,
                                        i % 3 == 0, i % 5 == 0});
            card.paint(painter, m_cells.at(i), m_cache);
        }
        // Ended before the clock is read, so work the painter finishes here is counted.
        painter.end();
        return timer.nsecsElapsed() / 1e6;
    }
    double fillTime() const { return m_fillTime; }

private:
    QImage m_frame;
    double m_cardWidth;
    QList<TextStyle> m_styles;
    QImage m_background;
    QList<QRect> m_cells;
    QList<PreviewTextConfig> m_texts;
    CardRenderCache m_cache;
    double m_fillTime = 0;
};

// Swaps in a changed copy of one entry; index must already exist in the list.
void replaceText(QList<PreviewTextConfig>& texts, int index, const QString& text)
{
    texts[index] = texts.at(index).copyWith({.text = text});
}

// Runs every measurement on one Screen, so the order matters: the cold frame must come first, and
// each later series relies on the caches the earlier ones filled.
void run(const char* label, QSize screen, double cardWidth, const QList<TextStyle>& styles,
         const QImage& background)
{
    Screen grid(screen, cardWidth, styles, background);
    std::printf("\n%s, cards %.0f px, %d cards, %d distinct font files\n", label, cardWidth, visibleCards,
                int(styles.size()));

    const double firstShow = grid.paintFrame();
    std::printf("  first show, caches cold             %8.2f ms\n", firstShow);
    QList<double> same;
    for (int i = 0; i < 20; ++i)
        same << grid.paintFrame();
    std::printf("  repaint, nothing changed            %8.2f ms median\n", stats(same).median);

    // Typing into the headline: letters already drawn once, then letters never drawn before.
    const QString base = grid.texts().at(0).text();
    // Every keystroke makes a text no layer holds yet; after the warm-up its glyphs are all cached.
    QList<double> warm;
    // The first 40 frames warm up the digits and are dropped, leaving 100 samples. The number
    // replaces the previous one instead of growing the text: "Hello, World!0", then "Hello,
    // World!1".
    for (int i = 0; i < 140; ++i) {
        replaceText(grid.texts(), 0, base + QString::number(i));
        const double frame = grid.paintFrame();
        if (i >= 40)
            warm << frame;
    }
    const Stats warmStats = stats(warm);
    std::printf("  keystroke, glyphs cached            %8.2f ms median, %.2f ms worst\n", warmStats.median,
                warmStats.max);
    QList<double> cold;
    // Appends one of the 40 characters from U+00C0 to U+00E7 per frame, each used once, so no
    // sample profits from an earlier one's letter.
    for (char32_t c = 0xC0; c < 0xC0 + 40; ++c) {
        replaceText(grid.texts(), 0, base + QString::fromUcs4(&c, 1));
        cold << grid.paintFrame();
    }
    const Stats coldStats = stats(cold);
    std::printf("  keystroke, letter not cached yet    %8.2f ms median, %.2f ms worst\n", coldStats.median,
                coldStats.max);
    // Puts the headline back and paints once untimed, so the next series starts from the original
    // texts.
    replaceText(grid.texts(), 0, base);
    grid.paintFrame();

    QList<double> all;
    for (int i = 0; i < 20; ++i) {
        // Cleared before each frame, because a single paint would fill the layers again and the
        // rest would time a plain repaint.
        grid.cache().texts().clearLayers();
        all << grid.paintFrame();
    }
    std::printf("  all three texts re-rendered, warm   %8.2f ms median\n", stats(all).median);

    // A drag moves one text on every card: each frame only recomposes cached layers.
    QList<double> drag;
    QList<double> fills;
    for (int i = 0; i < 600; ++i) {
        // Moves x from 0 to 1 in 100 steps, six times over, with y held at 0.8.
        grid.texts()[0] = grid.texts().at(0).copyWith({.position = QPointF((i % 100) / 99.0, 0.8)});
        drag << grid.paintFrame();
        fills << grid.fillTime();
    }
    const Stats dragStats = stats(drag);
    const Stats fillStats = stats(fills);
    std::printf("  drag frame                          %8.2f ms median, %.2f ms p99\n", dragStats.median,
                dragStats.p99);
    std::printf("  (screen background fill, apart      %8.2f ms median, %.2f ms p99)\n", fillStats.median,
                fillStats.p99);
    std::printf("  memory: text layers %.1f MB, glyph masks %.1f MB, card pictures %.1f MB\n",
                grid.cache().texts().layerBytes() / 1048576.0, grid.cache().texts().glyphBytes() / 1048576.0,
                grid.cache().imageBytes() / 1048576.0);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    if (files.isEmpty())
        files = installedFontFiles();
    QList<TextStyle> styles;
    for (const QString& file : std::as_const(files)) {
        if (styles.size() == visibleCards)
            break;
        const FontFaceLoader::Result loaded = FontFaceLoader::load(file);
        if (loaded.style)
            styles << *loaded.style;
        else
            std::printf("skipped %s: %s\n", qPrintable(file), qPrintable(loaded.error));
    }
    if (styles.isEmpty()) {
        std::printf("no usable font files\n");
        return 1;
    }
    const QImage background = gradientBackground(QSize(1200, 600));
    run("1280 x 720", QSize(1280, 720), 204, styles, background);
    run("2560 x 1440", QSize(2560, 1440), 400, styles, background);
    return 0;
}
