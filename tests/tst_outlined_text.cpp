/*
 * Draws texts through OutlinedText and checks the resulting layers: outline, fill, wrapping,
 * centring, choice of font file, caching and use of memory. Some tests compare with a slower
 * reference built from painter paths; others compare two layers of the same class, where one
 * request is known to be simple. A request is made by params() and then adjusted field by field,
 * and the layer comes back as a shared pointer with an image, an offset and a block size. Most
 * tests create their own OutlinedText, so cached glyphs and layers do not pass from one to the
 * next.
 */
#include "reference_outlined_text.h"
#include "test_fonts.h"
#include "test_main.h"
#include "text/font_face.h"
#include "text/font_face_loader.h"
#include "text/font_face_registry.h"
#include "text/image_memory_pool.h"
#include "text/outlined_text.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <limits>

using namespace TestFonts;
// The product's glyph masks, or the reference drawn with QPainter paths.
enum class Rasterizer { glyphMasks, painterPaths };
// Lets the enum be stored in a column of test data and fetched again by its type.
Q_DECLARE_METATYPE(Rasterizer)

namespace {
// Gives both ways of drawing one result type, so a test can run the same checks on each. The
// reference is drawn afresh on every call and ignores texts; only the masks go through its caches.
std::shared_ptr<const OutlinedText::Layer> drawWith(Rasterizer rasterizer, OutlinedText& texts,
                                                    const OutlinedText::Params& params)
{
    if (rasterizer == Rasterizer::painterPaths)
        return std::make_shared<const OutlinedText::Layer>(referenceLayer(params));
    return texts.layer(params);
}
} // namespace

class TestOutlinedText : public QObject {
    Q_OBJECT
private:
    QString m_sans;
    QString m_serif;
    QString m_mono;

private slots:
    void initTestCase()
    {
        m_sans = installedFile("DejaVu Sans");
        m_serif = installedFile("DejaVu Serif");
        m_mono = installedFile("DejaVu Sans Mono");
        // A skip in initTestCase skips the whole class, so the tests below use these three paths
        // without checking them again.
        if (m_sans.isEmpty() || m_serif.isEmpty() || m_mono.isEmpty())
            QSKIP("fonts-dejavu-core is not installed");
    }

    void outlineOnlyForPositiveWidths_data()
    {
        QTest::addColumn<Rasterizer>("rasterizer");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("outlined");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // The same widths are tried on both rasterizers, 6 rows each, so the reference follows the
        // rule it is used to judge.
        for (auto [name, rasterizer] :
             {std::pair{"masks", Rasterizer::glyphMasks}, {"paths", Rasterizer::painterPaths}}) {
            QTest::addRow("%s 0", name) << rasterizer << 0.0 << false;
            QTest::addRow("%s negative", name) << rasterizer << -3.0 << false;
            // Comparisons with NaN are false, so a test for "width <= 0" would let it through as
            // an outline.
            QTest::addRow("%s NaN", name) << rasterizer << nan << false;
            QTest::addRow("%s -inf", name) << rasterizer << -std::numeric_limits<double>::infinity() << false;
            QTest::addRow("%s 0.1", name) << rasterizer << 0.1 << true;
            QTest::addRow("%s 5", name) << rasterizer << 5.0 << true;
        }
    }

    // With a transparent fill, every pixel the layer has comes from the outline.
    void outlineOnlyForPositiveWidths()
    {
        QFETCH(Rasterizer, rasterizer);
        QFETCH(double, width);
        QFETCH(bool, outlined);
        OutlinedText texts;
        const auto layer =
            drawWith(rasterizer, texts, params(m_sans, "AVW kiwi", 40, width, 0xFFFF0000, 0x00000000));
        // The block size comes from the text's layout, so it is there even if nothing visible was
        // drawn.
        QVERIFY(!layer->blockSize.isEmpty());
        QCOMPARE(maxAlpha(layer->image) > 0, outlined);
        // The fill alone is unchanged by a width that draws nothing.
        const auto filled = drawWith(rasterizer, texts, params(m_sans, "AVW kiwi", 40, width, 0xFFFF0000));
        const auto plain = drawWith(rasterizer, texts, params(m_sans, "AVW kiwi", 40, 0, 0xFFFF0000));
        QCOMPARE(filled->image == plain->image, !outlined);
    }

    void translucentOutlineShowsFourLayers_data()
    {
        QTest::addColumn<Rasterizer>("rasterizer");
        QTest::addColumn<QRgb>("outlineColor");
        QTest::addColumn<int>("expectedAlpha");
        for (auto [name, rasterizer] :
             {std::pair{"masks", Rasterizer::glyphMasks}, {"paths", Rasterizer::painterPaths}}) {
            // The alpha left after four layers is 1 - 0.5^4 = 0.9375, and times 255 that is about
            // 239. A single layer would give only 128.
            QTest::addRow("%s alpha 0x80", name) << rasterizer << QRgb(0x80000000) << 239; // 1 - 0.5^4
            QTest::addRow("%s alpha 0x40", name) << rasterizer << QRgb(0x40000000) << 175; // 1 - 0.75^4
            QTest::addRow("%s opaque", name) << rasterizer << QRgb(0xFF000000) << 255;
        }
    }

    void translucentOutlineShowsFourLayers()
    {
        QFETCH(Rasterizer, rasterizer);
        QFETCH(QRgb, outlineColor);
        QFETCH(int, expectedAlpha);
        OutlinedText texts;
        const auto layer =
            drawWith(rasterizer, texts, params(m_sans, "HIL", 40, 6, outlineColor, 0x00000000));
        // The strongest pixel is taken because the edges are blended and weaker. The tolerance of
        // 3 leaves room for rounding in each of the four layers.
        QVERIFY(qAbs(maxAlpha(layer->image) - expectedAlpha) <= 3);
    }

    void fillIsDrawnOverTheOutline()
    {
        OutlinedText texts;
        // An outline as wide as the stems: the stem's centre still shows the fill.
        const auto layer = texts.layer(params(m_sans, "I", 100, 14, 0xFFFF0000, 0xFF0000FF));
        const QImage image = onWhite(*layer);
        // The rectangle includes the outline, so its left edge is the outer edge of the stroke and
        // its centre lies in the stem.
        const QRect ink = inkRect(image);
        QCOMPARE(image.pixel(ink.center()), QRgb(0xFF0000FF));
        // Two pixels further in, past the blended edge, the outline still shows in full red.
        QCOMPARE(image.pixel(ink.left() + 2, ink.center().y()), QRgb(0xFFFF0000));
    }

    void glyphMasksMatchPainterPaths_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("outline");
        QTest::addColumn<QRgb>("outlineColor");
        QTest::newRow("sans headline") << "DejaVu Sans"
                                       << "Hello, World!" << 44.0 << 5.0 << QRgb(0x80FF0000);
        QTest::newRow("serif sentence")
            << "DejaVu Serif"
            << "This is a sample.\nYou can change the image and text in the settings." << 12.0 << 2.0
            << QRgb(0xFF000000);
        QTest::newRow("mono no outline") << "DejaVu Sans Mono"
                                         << "New Text" << 20.0 << 0.0 << QRgb(0xFF000000);
        QTest::newRow("sharp corners") << "DejaVu Serif"
                                       << "VWAMvwy" << 60.0 << 8.0 << QRgb(0xFF00FF00);
        // Outlines wider than the dots and bowls are round: the inner edge folds over itself.
        QTest::newRow("tight curves") << "DejaVu Sans"
                                      << "i;o@e%" << 11.0 << 4.0 << QRgb(0x80FF0000);
    }

    // The cached glyph masks stand in for stroking whole texts with QPainter; both must look the same.
    void glyphMasksMatchPainterPaths()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        QFETCH(double, size);
        QFETCH(double, outline);
        QFETCH(QRgb, outlineColor);
        const QString file = installedFile(family);
        OutlinedText fast;
        // One request for both, so that size, colours and limits cannot differ between them.
        const auto request = params(file, text, size, outline, outlineColor, 0xFFF3FF00);
        const auto fastLayer = fast.layer(request);
        const OutlinedText::Layer reference = referenceLayer(request);
        // The layout has to agree exactly; only the pixels get a tolerance.
        QCOMPARE(fastLayer->blockSize, reference.blockSize);
        const Difference diff = difference(onWhite(*fastLayer), onWhite(reference));
        // Two antialiasing methods never agree on every edge pixel. The mean catches a shift or a
        // wrong weight over the whole text, and the maximum catches one clearly wrong spot, such
        // as a hole in a corner.
        QVERIFY2(diff.mean < 1.0 && diff.max <= 40,
                 qPrintable(QStringLiteral("mean %1, max %2").arg(diff.mean).arg(diff.max)));
    }

    void wrapsAtTheWidthAndCutsAtTheHeight()
    {
        OutlinedText texts;
        auto request = params(m_sans, "one two three four five six seven eight nine ten", 20);
        // Drawn before a limit is set, so it gives the height of a single line to measure the
        // wrapped text by.
        const auto line = texts.layer(request);
        request.maxSize = QSizeF(150, 500);
        const auto wrapped = texts.layer(request);
        // A wrapped block spans the whole width; its lines are centred within it.
        QCOMPARE(wrapped->blockSize.width(), 150.0);
        // At least three lines are expected; the 0.01 allows for rounding in the sum of the line
        // heights.
        QVERIFY(wrapped->blockSize.height() >= 3 * line->blockSize.height() - 0.01);
        const QRect ink = inkRect(onWhite(*wrapped, 0));
        QVERIFY(ink.right() < 150);
        // The middle of a block 150 wide is at 75. The ink may be off by a few pixels, because
        // letters do not fill their advance widths evenly.
        QVERIFY(qAbs((ink.left() + ink.right()) / 2.0 - 75) < 8);

        request.maxSize = QSizeF(150, 30);
        const auto cut = texts.layer(request);
        QCOMPARE(cut->blockSize.height(), 30.0);
        // The block size alone could be cut while the image still hangs over the edge, so the
        // image's lower end is checked too.
        QVERIFY(cut->offset.y() + cut->image.height() <= 30);
    }

    void longTextsAreCutNotDrawnWhole()
    {
        OutlinedText texts;
        QString text;
        // Every ninth piece is a line break, starting with the first, so the text has more than
        // two thousand paragraphs of eight words.
        for (int i = 0; i < 20000; ++i)
            text += i % 9 ? QStringLiteral("word ") : QStringLiteral("\n");
        auto request = params(m_sans, text, 12);
        request.maxSize = QSizeF(200, 100);
        const auto layer = texts.layer(request);
        QCOMPARE(layer->blockSize, QSizeF(200, 100));
        // The 2 extra pixels leave room for rounding and blended edges at the top and bottom.
        QVERIFY(layer->image.height() <= 100 + 2);
    }

    // Pasted texts far beyond what a card can show draw exactly what their first screenful draws.
    void hugeTextsDrawTheirVisiblePart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("visiblePart");
        QString novel;
        while (novel.size() < 1'000'000)
            novel += QStringLiteral("The quick brown fox jumps over the lazy dog. ");
        // At size 24 a box of 300 by 120 shows far fewer than 3,000 letters, so the shortened text
        // fills it just as well.
        QTest::newRow("1 MB paragraph") << novel << novel.left(3000);
        QTest::newRow("1 MB without a space")
            << QString(1'000'000, QLatin1Char('x')) << QString(3000, QLatin1Char('x'));
        // With the million letters in one word there is no space to wrap at, so the line has to be
        // broken inside the word.
        QTest::newRow("100,000 zero-width spaces")
            << QStringLiteral("a") + QString(100'000, QChar(0x200B)) + "b"
            << QStringLiteral("a") + QString(100, QChar(0x200B)) + "b";
        // Marks stacked beyond a few dozen draw over one another; shaping them all would take seconds.
        QTest::newRow("60,000 stacked marks") << QStringLiteral("e") + QString(60'000, QChar(0x0301)) + "f"
                                              << QStringLiteral("e") + QString(40, QChar(0x0301)) + "f";
    }

    void hugeTextsDrawTheirVisiblePart()
    {
        QFETCH(QString, text);
        QFETCH(QString, visiblePart);
        OutlinedText texts;
        auto request = params(m_sans, text, 24, 2);
        request.maxSize = QSizeF(300, 120);
        // The visible part is drawn second and by the same object, with only the text changed, so
        // font, limits and colours are surely equal.
        const auto whole = texts.layer(request);
        request.text = visiblePart;
        const auto part = texts.layer(request);
        QCOMPARE(whole->blockSize, part->blockSize);
        // Equal pixel by pixel: cutting the text early must not move a line or change a break
        // within the box.
        QCOMPARE(whole->image, part->image);
    }

    // Characters without ink do not use up what a paragraph may hold: the letter after them is drawn where
    // it is drawn after a few of them (on the next line after spaces wider than the box, next to the first
    // letter after ones that take no room).
    void inkAfterManyInvisibleCharactersIsDrawn_data()
    {
        QTest::addColumn<QString>("invisible");
        QTest::addColumn<int>("count");
        QTest::newRow("20,000 spaces") << QStringLiteral(" ") << 20'000;
        QTest::newRow("100,000 spaces") << QStringLiteral(" ") << 100'000;
        QTest::newRow("20,000 word joiners") << QStringLiteral("\u2060") << 20'000;
        QTest::newRow("20,000 byte order marks") << QStringLiteral("\uFEFF") << 20'000;
        // The five characters are repeated together, so 5,000 rounds make 25,000 characters.
        QTest::newRow("tabs, zero-width spaces, bidi marks")
            << QStringLiteral("\t\u200B\u200E\u202A\u202C") << 5'000;
        // Each tag takes two UTF-16 units, so 20,000 of them are 40,000 units; a cut counted in
        // units could fall between the two halves of one.
        QTest::newRow("tags outside the BMP") << QStringLiteral("\U000E0020") << 20'000;
    }
    void inkAfterManyInvisibleCharactersIsDrawn()
    {
        QFETCH(QString, invisible);
        QFETCH(int, count);
        OutlinedText texts;
        // Keeps font, size and box the same for all three drawings, so that only the text can make
        // a difference.
        const auto draw = [&](const QString& text) {
            auto request = params(m_sans, text, 24, 2);
            request.maxSize = QSizeF(300, 120);
            return texts.layer(request);
        };
        const auto after = draw(QStringLiteral("a") + invisible.repeated(count) + QStringLiteral("b"));
        const auto afterFew = draw(QStringLiteral("a") + invisible.repeated(100) + QStringLiteral("b"));
        QCOMPARE(after->blockSize, afterFew->blockSize);
        QCOMPARE(after->image, afterFew->image);
        // Guards the comparisons above: if the last letter were lost in both drawings, they would
        // be equal and prove nothing. Without the "b" the picture has to look different.
        QVERIFY(afterFew->image != draw(QStringLiteral("a") + invisible.repeated(100))->image);
    }

    // A paragraph of millions of characters without ink is laid out only so far; drawing it finishes.
    void paragraphsWithoutInkStayBounded_data()
    {
        QTest::addColumn<QChar>("invisible");
        QTest::newRow("spaces") << QChar(' ');
        QTest::newRow("zero-width spaces") << QChar(0x200B);
        QTest::newRow("word joiners") << QChar(0x2060);
    }
    void paragraphsWithoutInkStayBounded()
    {
        QFETCH(QChar, invisible);
        OutlinedText texts;
        // Unlike in the test above, the "b" is not required to appear: four million characters may
        // go beyond the limit of what is laid out.
        auto request = params(m_sans, QStringLiteral("a") + QString(4'000'000, invisible) + "b", 24, 2);
        request.maxSize = QSizeF(300, 120);
        const auto layer = texts.layer(request);
        QVERIFY(!layer->blockSize.isEmpty());
        // The "a" at the start still has to be drawn; giving up on the whole paragraph would also
        // be quick, but wrong.
        QVERIFY(!inkRect(onWhite(*layer)).isEmpty());
    }

    // A broken head table shrinks the em to 16 units, so DejaVu's glyphs come out 128 times too large: what
    // is drawn stays bounded by what a card could show, in time and in memory.
    void hugeGlyphsOfABrokenFontStayBounded()
    {
        QTemporaryDir dir;
        const QString broken = dir.filePath("tiny-em.ttf");
        QVERIFY(copyWithUnitsPerEm(m_sans, broken, 16));
        OutlinedText texts;
        // With the em at 16 in place of 2048, size 44 behaves like 44 * 128 = 5632 pixels.
        auto request = params(broken, "Hello", 44, 5);
        request.maxSize = QSizeF(400, 225);
        const auto layer = texts.layer(request);
        QVERIFY(!layer->blockSize.isEmpty());
        // The shift binds tighter than the comparison, so the limit is 16 MiB for the glyph cache.
        QVERIFY2(texts.glyphBytes() < 16 << 20, qPrintable(QString::number(texts.glyphBytes())));
        // The image may reach beyond the box, but by no more than three times its sides: 1200 by
        // 675 pixels here.
        QVERIFY(layer->image.width() <= 3 * 400 && layer->image.height() <= 3 * 225);
    }

    // A shown font written over in place, cut short or replaced by a rename: drawing never crashes, and
    // once the caches are dropped (as a change of the font folders does) the new file is drawn.
    void fontFilesChangingUnderOpenFaces()
    {
        QTemporaryDir dir;
        const QString shown = dir.filePath("shown.ttf");
        QVERIFY(QFile::copy(m_sans, shown));
        OutlinedText texts;
        // Opens the face and reads the glyphs of "Hello", so the changes below happen to a file
        // already in use.
        QVERIFY(!inkRect(onWhite(*texts.layer(params(shown, "Hello", 40)))).isEmpty());

        // Cut short: glyphs not read yet lie beyond the new end of the file.
        QVERIFY(QFile::resize(shown, 4096));
        // The text uses letters that "Hello" lacks, so they cannot come from the glyphs already
        // cached. The second call asks for their outlines as well. The results are not compared,
        // since a file cut short has no right picture.
        texts.layer(params(shown, "Wxyz QRST", 40));
        texts.layer(params(shown, "Wxyz QRST", 40, 3));

        // Written over in place with another font.
        {
            QFile serif(m_serif);
            // Opening with Truncate keeps the same file and changes its content, unlike the rename
            // further down.
            QFile target(shown);
            QVERIFY(serif.open(QIODevice::ReadOnly) &&
                    target.open(QIODevice::WriteOnly | QIODevice::Truncate));
            target.write(serif.readAll());
        }
        // New letters again, now read through a face whose file holds another font; it only has to
        // return.
        texts.layer(params(shown, "kjqp 0123", 40));
        // Forgets the faces and glyphs read so far; without it the next drawing could still mix
        // old data with the new file.
        texts.clear();
        const QImage afterOverwrite = onWhite(*texts.layer(params(shown, "Hamburg", 40)));
        // Compared with the serif font drawn from its own path, so the content of the file decides
        // and not the path.
        QCOMPARE(afterOverwrite, onWhite(*texts.layer(params(m_serif, "Hamburg", 40))));

        // Replaced by a rename: the open face keeps the old file; after clearing, the new one shows.
        const QString replacement = dir.filePath("replacement.ttf");
        QVERIFY(QFile::copy(m_mono, replacement));
        // std::rename puts the new file in the old one's place in a single step, while
        // QFile::rename refuses if the target exists.
        QVERIFY(std::rename(QFile::encodeName(replacement).constData(),
                            QFile::encodeName(shown).constData()) == 0);
        texts.layer(params(shown, "Zebra", 40));
        texts.clear();
        QCOMPARE(onWhite(*texts.layer(params(shown, "Hamburg", 40))),
                 onWhite(*texts.layer(params(m_mono, "Hamburg", 40))));
    }

    void absurdSizesStayWithinTheBox()
    {
        OutlinedText texts;
        // Both sizes are far beyond the box; the second is so large that pixel sizes computed as
        // 32-bit integers could overflow.
        for (const double size : {1e5, 1e9}) {
            auto request = params(m_sans, "Huge", size, 3);
            request.maxSize = QSizeF(400, 200);
            const auto layer = texts.layer(request);
            QVERIFY(layer->blockSize.width() <= 400);
            // The allowance is three times the box plus 2 pixels for rounding: 1202 by 602.
            QVERIFY(layer->image.width() <= 3 * 400 + 2 && layer->image.height() <= 3 * 200 + 2);
        }
    }

    void controlCharactersReadAsSpaces()
    {
        OutlinedText texts;
        // The tab stands for a single space and does not jump to a tab stop, and the control
        // character at the end becomes the space that ends the other text.
        const auto tab = texts.layer(params(m_sans, "a\tb\x01", 30));
        const auto space = texts.layer(params(m_sans, "a b ", 30));
        QCOMPARE(tab->image, space->image);
    }

    void highDensityLayersKeepTheLogicalSize()
    {
        OutlinedText texts;
        auto request = params(m_sans, "Density", 30, 2);
        const auto single = texts.layer(request);
        // Only the density changes; size, outline and limits stay in logical units.
        request.devicePixelRatio = 2;
        const auto doubled = texts.layer(request);
        QCOMPARE(doubled->blockSize, single->blockSize);
        QCOMPARE(doubled->image.devicePixelRatio(), 2.0);
        // Twice as many pixels for the same logical width. Each edge is rounded outwards on its
        // own, hence the tolerance of 4.
        QVERIFY(qAbs(doubled->image.width() - 2 * single->image.width()) <= 4);
        // The offset is in logical units too, so it must not double with the density.
        QVERIFY((doubled->offset - single->offset).manhattanLength() <= 2);
    }

    void eachLineIsCentred()
    {
        OutlinedText texts;
        const auto layer = texts.layer(params(m_mono, "iiiiiiiiii\nii", 20));
        const QImage image = onWhite(*layer, 0);
        // Two lines of equal height, so the middle of the block separates them.
        const int half = qRound(layer->blockSize.height() / 2);
        const QRect first = inkRect(image, 0xFFFFFFFF, QRect(0, 0, image.width(), half));
        const QRect second = inkRect(image, 0xFFFFFFFF, QRect(0, half, image.width(), image.height() - half));
        // Ten letters against two of equal advance. This makes sure that the halves really hold
        // different lines before their centres are compared.
        QVERIFY(first.width() > 3 * second.width());
        QVERIFY(qAbs(first.center().x() - second.center().x()) <= 1);
    }

    // Two different fonts under each other's names: each file shows its own glyphs.
    void drawsEachFilesOwnGlyphs()
    {
        QTemporaryDir dir;
        const QString misleadingSerif = dir.filePath("serif.ttf");
        const QString misleadingSans = dir.filePath("sans.ttf");
        QVERIFY(QFile::copy(m_sans, misleadingSerif));
        QVERIFY(QFile::copy(m_serif, misleadingSans));
        const auto serifNamed = FontFaceLoader::load(misleadingSerif);
        const auto sansNamed = FontFaceLoader::load(misleadingSans);
        QVERIFY(serifNamed.style && sansNamed.style);
        // The family is read from inside the file: serif.ttf holds DejaVu Sans and says so.
        QCOMPARE(serifNamed.style->declaredFamily, QStringLiteral("DejaVu Sans"));

        OutlinedText texts;
        auto draw = [&](const TextStyle& style) {
            // The path is left empty because the whole style is replaced on the next line.
            auto request = params({}, "Hamburgefonts", 30);
            request.style = style;
            return onWhite(*texts.layer(request));
        };
        const QImage fromSansFile = draw(styleOf(m_sans));
        const QImage fromSerifFile = draw(styleOf(m_serif));
        // If the two fonts looked alike here, the comparisons below would pass with the files
        // mixed up.
        QVERIFY(fromSansFile != fromSerifFile);
        // The copy called serif.ttf has to look like the original sans file, and the other copy
        // like the serif.
        QCOMPARE(draw(*serifNamed.style), fromSansFile);
        QCOMPARE(draw(*sansNamed.style), fromSerifFile);
    }

    void charactersTheFileLacksComeFromAFallback()
    {
        if (installedFile("IPAGothic").isEmpty())
            QSKIP("fonts-ipafont-gothic is not installed");
        OutlinedText texts;
        // Missing glyphs would all be the same box.
        QImage previous;
        // Each picture is compared with the one before it; the first is compared with a null image
        // and so always differs.
        for (const QString& character : {QStringLiteral("こ"), QStringLiteral("れ"), QStringLiteral("設")}) {
            const QImage image = onWhite(*texts.layer(params(m_sans, character, 40)));
            QVERIFY(!inkRect(image).isEmpty());
            QVERIFY(image != previous);
            previous = image;
        }
        const auto mixed = texts.layer(params(m_sans, QStringLiteral("Aこれ"), 40));
        // At size 40 two full-width characters take about 80, so more than 80 means that the "A"
        // has its place beside them.
        QVERIFY(mixed->blockSize.width() > 80);
    }

    // A card is drawn from its own file at every weight: heavier sample texts embolden a lighter file and
    // never borrow another file of the family; nothing is thinned.
    void everyWeightDrawsTheOwnFile_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("embolden");
        QTest::newRow("regular") << "DejaVu Sans"
                                 << "Book" << 400 << false;
        QTest::newRow("medium stays as drawn") << "DejaVu Sans"
                                               << "Book" << 500 << false;
        QTest::newRow("semi-bold emboldens the regular file") << "DejaVu Sans"
                                                              << "Book" << 600 << true;
        QTest::newRow("black emboldens the regular file") << "DejaVu Sans"
                                                          << "Book" << 900 << true;
        QTest::newRow("bold file stays bold when light is asked") << "DejaVu Sans"
                                                                  << "Bold" << 100 << false;
        QTest::newRow("thin at thin") << "Inter"
                                      << "Thin" << 100 << false;
        QTest::newRow("thin at semi-bold") << "Inter"
                                           << "Thin" << 600 << true;
        QTest::newRow("black at thin is never thinned") << "Inter"
                                                        << "Black" << 100 << false;
        QTest::newRow("black at black") << "Inter"
                                        << "Black" << 900 << false;
        QTest::newRow("single-file japanese bold") << "IPAGothic"
                                                   << "" << 700 << true;
    }

    void everyWeightDrawsTheOwnFile()
    {
        QFETCH(QString, family);
        QFETCH(QString, style);
        QFETCH(int, weight);
        QFETCH(bool, embolden);
        const QString file = installedFile(family, style);
        // Skips this row only; rows for fonts that are installed still run.
        if (file.isEmpty())
            QSKIP("font not installed");
        // The style has to come from the loader, so that the registry is given what the file says
        // about itself.
        const auto loaded = FontFaceLoader::load(file);
        QVERIFY(loaded.style);
        FontFaceRegistry registry;
        const FontFaceRegistry::Choice choice = registry.faceFor(*loaded.style, weight);
        QVERIFY(choice.face);
        // The file is compared as well as the emboldening, because borrowing the family's real
        // bold file would also look heavier.
        QCOMPARE(choice.face->filePath(), file);
        QCOMPARE(choice.embolden, embolden);
    }

    // Inter's Thin and Black files side by side: the stems differ at every sample weight, the Thin card
    // thickens only from 600, the Black card never changes.
    void thinAndBlackCardsKeepTheirStems()
    {
        const QString thin = installedFile("Inter", "Thin");
        const QString black = installedFile("Inter", "Black");
        if (thin.isEmpty() || black.isEmpty())
            QSKIP("fonts-inter is not installed");
        OutlinedText texts;
        // Measures how much ink a fixed text leaves at a given weight, so that stems can be
        // compared as numbers. The style is loaded from the file and replaces the one set by
        // params.
        auto inkAt = [&](const QString& file, int weight) {
            auto request = params(file, "Hamburgefonts", 40);
            request.style = *FontFaceLoader::load(file).style;
            request.weight = weight;
            return ink(onWhite(*texts.layer(request)));
        };
        QHash<int, qint64> thinInk, blackInk;
        for (int weight : {100, 400, 600, 900}) {
            thinInk[weight] = inkAt(thin, weight);
            blackInk[weight] = inkAt(black, weight);
            // Even at 600 and 900, where the Thin file is thickened, the Black file has to keep at
            // least 30 percent more ink.
            QVERIFY2(blackInk[weight] > thinInk[weight] * 1.3, qPrintable(QString::number(weight)));
        }
        // Exactly equal, since below the switch the weight does not change the drawing at all.
        QCOMPARE(thinInk[400], thinInk[100]);
        QVERIFY(thinInk[600] > thinInk[400] * 1.15);
        // The thickening has one strength: 900 adds no more than 600 does.
        QCOMPARE(thinInk[900], thinInk[600]);
        for (int weight : {100, 400, 600})
            QCOMPARE(blackInk[weight], blackInk[900]);
    }

    void synthesisedBoldIsHeavier()
    {
        const QString ipaGothic = installedFile("IPAGothic");
        if (ipaGothic.isEmpty())
            QSKIP("fonts-ipafont-gothic is not installed");
        OutlinedText texts;
        // The default weight serves as the regular drawing; only the weight is changed for the
        // second one.
        auto request = params(ipaGothic, QStringLiteral("設定mm"), 40);
        const QImage regular = onWhite(*texts.layer(request));
        request.weight = 700;
        const QImage bold = onWhite(*texts.layer(request));
        // A margin of 15 percent, so that small differences at the edges cannot pass for bold.
        QVERIFY(ink(bold) > ink(regular) * 1.15);
    }

    void layersAreCachedByWhatChangesTheirPixels()
    {
        // The budget is 2 MiB, small enough for the loop at the end to exceed it many times over.
        OutlinedText texts(2 << 20);
        auto request = params(m_sans, "Cached", 40, 3, 0xFFFF0000);
        const auto first = texts.layer(request);
        // Shared pointers are compared, not pixels: the second request must return the very same
        // layer and not an equal one drawn again.
        QCOMPARE(texts.layer(request), first);
        request.fillColor = 0xFF00FF00;
        QVERIFY(texts.layer(request) != first);
        // Widths that draw nothing are one request, whatever their outline colour.
        request.outlineWidth = std::numeric_limits<double>::quiet_NaN();
        const auto none = texts.layer(request);
        request.outlineWidth = -1;
        request.outlineColor = 0xFF123456;
        // The width went from NaN to -1 and the colour changed, but neither shows. The request has
        // to be normalised before the lookup, also because NaN is unequal even to itself.
        QCOMPARE(texts.layer(request), none);

        // 180 different sizes, each a layer of its own, so old ones have to be dropped to stay
        // within the budget.
        for (int size = 20; size < 200; ++size)
            texts.layer(params(m_sans, "Bounded memory", size, 2));
        QVERIFY(texts.layerBytes() <= 2 << 20);
    }

    // Scrolling draws layers by the thousand: the memory of each goes back as the cache drops it, for the
    // next ones to reuse.
    void droppedLayersGiveTheirMemoryBack()
    {
        const ImageMemoryPool& pool = ImageMemoryPool::shared();
        // The pool is shared by the whole process, so only the change against this value means
        // anything.
        const qsizetype before = pool.usedBytes();
        {
            // The inner block ends the life of the cache before the last comparison. The layers
            // returned in the loop are not kept, so nothing else holds on to their memory.
            OutlinedText texts(1 << 20);
            for (int size = 20; size < 120; ++size)
                texts.layer(params(m_sans, "Scrolled past", size, 2));
            QVERIFY(texts.layerBytes() > 0);
            // Shows that the layers really take their memory from the pool; otherwise the equality
            // after the block would hold without proving anything.
            QVERIFY(pool.usedBytes() - before >= texts.layerBytes());
        }
        QCOMPARE(pool.usedBytes(), before);
    }

    void unusableStyleGivesAnEmptyLayer()
    {
        QTemporaryDir dir;
        const QString broken = dir.filePath("broken.ttf");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        // Closed before drawing, so that the buffered bytes are on disk when the loader reads the
        // file.
        file.close();
        OutlinedText texts;
        // One file exists but is no font, the other does not exist; both have to end the same way.
        for (const QString& path : {broken, dir.filePath("missing.ttf")}) {
            const auto layer = texts.layer(params(path, "Text", 40, 2));
            // The pointer itself is still valid, so a caller can read the empty size and the null
            // image without checking for a missing layer.
            QVERIFY(layer->blockSize.isEmpty());
            QVERIFY(layer->image.isNull());
        }
    }
};

GLYPHORA_TEST_MAIN(TestOutlinedText)
#include "tst_outlined_text.moc"
