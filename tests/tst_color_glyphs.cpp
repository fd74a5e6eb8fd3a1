#include "test_fonts.h"
#include "test_main.h"
#include "text/character_map.h"
#include "text/emoji_sequence.h"
#include "text/font_face.h"
#include "text/font_face_loader.h"
#include "text/font_face_registry.h"
#include "text/outlined_text.h"
#include "text/shaped_text.h"

using namespace TestFonts;

namespace {

const QString fixture = QStringLiteral(GLYPHORA_TEST_FONTS_DIR "/color-fixture.ttf");
const QString sbixFixture = QStringLiteral(GLYPHORA_TEST_FONTS_DIR "/sbix-fixture.ttf");

// A pixel of a picture on white that no grey text, outline or antialiasing could give.
bool isColorful(QRgb pixel)
{
    const int high = qMax(qRed(pixel), qMax(qGreen(pixel), qBlue(pixel)));
    const int low = qMin(qRed(pixel), qMin(qGreen(pixel), qBlue(pixel)));
    return high - low > 40;
}

int colorfulPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect within = area & image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x)
            count += isColorful(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

int coveredPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    const QRect within = area & image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x)
            count += image.pixel(x, y) != 0xFFFFFFFF ? 1 : 0;
    }
    return count;
}

// Where each glyph of a text stands on the layer drawn onto white by onWhite(), and which face it is from.
struct Placed {
    QRectF box;
    QString file;
    bool color;
    bool space;
};
QList<Placed> placedGlyphs(const OutlinedText::Params& params, int margin)
{
    FontFaceRegistry registry;
    const ShapedText shaped =
        ShapedText::shape(registry, params.style,
                          {params.text, params.pixelSize, params.weight, params.maxSize, params.alignment});
    QList<Placed> placed;
    const QList<ShapedText::Glyph>& glyphs = shaped.glyphs();
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QPointF origin = glyphs[i].origin + QPointF(margin, margin);
        const double right = i + 1 < glyphs.size() && glyphs[i + 1].origin.y() == glyphs[i].origin.y()
                                 ? glyphs[i + 1].origin.x() + margin
                                 : origin.x() + params.pixelSize;
        placed.append({QRectF(QPointF(origin.x(), origin.y() - params.pixelSize),
                              QPointF(right, origin.y() + params.pixelSize * 0.25)),
                       glyphs[i].face->filePath(), glyphs[i].face->hasColor(),
                       glyphs[i].id == glyphs[i].face->glyphIndex(' ')});
    }
    return placed;
}

} // namespace

class TestColorGlyphs : public QObject {
    Q_OBJECT
private:
    QString m_latin;
    QString m_emoji;

    // The fixture's glyph for the letter on white, as large as the fixture's square is drawn, and where the
    // square's corners stand: its picture spans 100..900 font units across and 0..800 up from the baseline.
    QImage fixtureGlyph(const QString& letter, QRgb fill, QRectF* square, int palette = 0)
    {
        OutlinedText texts;
        OutlinedText::Params request = params(fixture, letter, 100, 0, 0, fill);
        request.palette = palette;
        const auto layer = texts.layer(request);
        const int margin = 20;
        FontFaceRegistry registry;
        const ShapedText shaped =
            ShapedText::shape(registry, styleOf(fixture), {letter, 100, 400, QSizeF(1000, 500)});
        const QPointF pen = shaped.glyphs().value(0).origin + QPointF(margin, margin);
        *square = QRectF(pen + QPointF(10, -80), pen + QPointF(90, 0));
        return onWhite(*layer, margin);
    }

private slots:
    void initTestCase()
    {
        m_latin = installedFile("DejaVu Sans");
        m_emoji = installedFile("Noto Color Emoji");
        if (m_latin.isEmpty())
            QSKIP("fonts-dejavu-core is not installed");
    }

    void presentation_data()
    {
        QTest::addColumn<QString>("cluster");
        QTest::addColumn<bool>("emoji");
        QTest::newRow("fire") << QStringLiteral("🔥") << true;
        QTest::newRow("letter") << QStringLiteral("A") << false;
        QTest::newRow("digit") << QStringLiteral("1") << false;
        QTest::newRow("keycap") << QStringLiteral("1️⃣") << true;
        QTest::newRow("flag") << QStringLiteral("🇯🇵") << true;
        QTest::newRow("family") << QStringLiteral("👨‍👩‍👧") << true;
        QTest::newRow("skin tone") << QStringLiteral("👍🏽") << true;
        QTest::newRow("smile as text by default") << QStringLiteral("☺") << false;
        QTest::newRow("smile asked as emoji") << QStringLiteral("☺️") << true;
        QTest::newRow("fire asked as text") << QStringLiteral("🔥︎") << false;
        QTest::newRow("Indic joiner") << QStringLiteral("क्‍") << false;
    }

    void presentation()
    {
        QFETCH(QString, cluster);
        QFETCH(bool, emoji);
        QCOMPARE(EmojiSequence::of(cluster) == EmojiSequence::Presentation::emoji, emoji);
    }

    // Joiners and variation selectors shape their neighbours: no font is said to lack them.
    void joinersAreNeverMissing()
    {
        const QList<char32_t> drawn =
            CharacterMap::drawnCharacters(QStringLiteral("👨‍👩‍👧 1️⃣ ☺︎"));
        for (char32_t c : {char32_t(0x200D), char32_t(0xFE0F), char32_t(0xFE0E)})
            QVERIFY2(!drawn.contains(c), qPrintable(QString::number(uint(c), 16)));
        QVERIFY(drawn.contains(0x1F468));
        QVERIFY(drawn.contains(0x20E3));
    }

    void emojiFromTheColorFont_data()
    {
        QTest::addColumn<QString>("text");
        // The emoji of the text, each of which must be one glyph in colour.
        QTest::addColumn<int>("emoji");
        QTest::newRow("title") << QStringLiteral("🔥 SALE 🎉") << 2;
        QTest::newRow("joined") << QStringLiteral("Up 👩‍🚀") << 1;
        QTest::newRow("family") << QStringLiteral("Us 👨‍👩‍👧") << 1;
        QTest::newRow("flag") << QStringLiteral("Japan 🇯🇵") << 1;
        QTest::newRow("keycap") << QStringLiteral("Key 1️⃣") << 1;
        QTest::newRow("skin tone") << QStringLiteral("OK 👍🏽") << 1;
        QTest::newRow("asked as emoji") << QStringLiteral("Hi ☺️") << 1;
        QTest::newRow("asked as text") << QStringLiteral("Hi ☺︎") << 0;
    }

    // A Latin font's text with emoji: each emoji sequence is one glyph of the colour font, drawn in colour
    // where it stands, and the letters stay grey.
    void emojiFromTheColorFont()
    {
        QFETCH(QString, text);
        QFETCH(int, emoji);
        if (m_emoji.isEmpty())
            QSKIP("fonts-noto-color-emoji is not installed");
        OutlinedText texts;
        const OutlinedText::Params request = params(m_latin, text, 48);
        const auto layer = texts.layer(request);
        const int margin = 40;
        const QImage picture = onWhite(*layer, margin);
        int found = 0;
        for (const Placed& glyph : placedGlyphs(request, margin)) {
            const int colorful = colorfulPixels(picture, glyph.box.toAlignedRect());
            if (glyph.space)
                continue;
            if (glyph.file == m_emoji) {
                ++found;
                QVERIFY2(glyph.color, qPrintable(text));
                // Much of an emoji's square is coloured and covered; a missing-glyph box would be a thin grey
                // outline. The font draws its families as grey figures on a grey tile, without colour.
                const bool grey = QTest::currentDataTag() == QLatin1String("family");
                QVERIFY2(grey || colorful > 48 * 48 / 8,
                         qPrintable(QStringLiteral("%1: %2").arg(text).arg(colorful)));
                QVERIFY(coveredPixels(picture, glyph.box.toAlignedRect()) > 48 * 48 / 3);
            } else {
                QCOMPARE(colorful, 0);
            }
        }
        QCOMPARE(found, emoji);
    }

    // An outlined title outlines its emoji too, along the picture's edge.
    void emojiTakeTheOutline()
    {
        if (m_emoji.isEmpty())
            QSKIP("fonts-noto-color-emoji is not installed");
        OutlinedText texts;
        const QRgb outline = 0xFF00C8FF;
        const auto plain = texts.layer(params(m_latin, QStringLiteral("🎉"), 60));
        const auto outlined = texts.layer(params(m_latin, QStringLiteral("🎉"), 60, 8, outline));
        const auto countOutline = [&](const OutlinedText::Layer& layer) {
            const QImage picture = onWhite(layer);
            int count = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x)
                    count += picture.pixel(x, y) == outline ? 1 : 0;
            }
            return count;
        };
        QCOMPARE(countOutline(*plain), 0);
        // A band about 4 px wide around a picture some 60 px across.
        QVERIFY2(countOutline(*outlined) > 4 * 60 * 2, qPrintable(QString::number(countOutline(*outlined))));
        QVERIFY(outlined->image.width() >= plain->image.width() + 6);
    }

    // A colour glyph is drawn from the strike for the output's pixels, not the card's, and its picture
    // counts in the glyph cache's budget.
    void strikesFollowTheOutputSize()
    {
        if (m_emoji.isEmpty())
            QSKIP("fonts-noto-color-emoji is not installed");
        OutlinedText texts;
        OutlinedText::Params request = params(m_latin, QStringLiteral("🔥"), 20);
        const auto small = texts.layer(request);
        request.devicePixelRatio = 6;
        const qsizetype before = texts.glyphBytes();
        const auto large = texts.layer(request);
        QVERIFY(texts.glyphBytes() - before >= 100 * 100 * 4);
        QVERIFY(qAbs(large->image.width() - 6 * small->image.width()) <= 12);
        // Smoothly scaled: the large picture has many distinct colours, not blocks of the small one's.
        QSet<QRgb> colors;
        for (int y = 0; y < large->image.height(); ++y) {
            for (int x = 0; x < large->image.width(); ++x)
                colors.insert(large->image.pixel(x, y));
        }
        QVERIFY(colors.size() > 500);
        texts.setMaxGlyphBytes(1);
        QVERIFY(texts.glyphBytes() <= 1);
    }

    // The colour font itself is a card: it opens and draws its own glyphs.
    void colorOnlyFontOpens()
    {
        if (m_emoji.isEmpty())
            QSKIP("fonts-noto-color-emoji is not installed");
        const FontFaceLoader::Result loaded = FontFaceLoader::load(m_emoji, 0);
        QVERIFY2(loaded.style.has_value(), qPrintable(loaded.error));
        OutlinedText texts;
        const auto layer = texts.layer(params(m_emoji, QStringLiteral("😀🎉"), 40));
        QVERIFY(!layer->blockSize.isEmpty());
        QVERIFY(colorfulPixels(onWhite(*layer), QRect(0, 0, 10000, 10000)) > 40 * 40 / 2);
    }

    void colorTables_data()
    {
        QTest::addColumn<QString>("letter");
        // Points inside the square as fractions of it from its top-left corner, and the colour each shows.
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<QList<QRgb>>("colors");
        const QRgb fill = 0xFF8000FF;
        QTest::newRow("layers with the text's colour")
            << "A" << QList<QPointF>{{0.1, 0.1}, {0.5, 0.5}} << QList<QRgb>{0xFFFF0000, fill};
        QTest::newRow("linear gradient")
            << "B" << QList<QPointF>{{0.02, 0.5}, {0.98, 0.5}} << QList<QRgb>{0xFFFF0000, 0xFF0000FF};
        QTest::newRow("layers and a translation")
            << "C" << QList<QPointF>{{0.25, 0.5}, {0.75, 0.5}} << QList<QRgb>{0xFF009900, 0xFF0000FF};
        QTest::newRow("radial gradient")
            << "D" << QList<QPointF>{{0.5, 0.5}, {0.5, 0.02}} << QList<QRgb>{0xFFFFFF00, 0xFFFF0000};
        // A quarter of the turn from red to blue at the top, three quarters at the bottom.
        QTest::newRow("sweep gradient")
            << "E" << QList<QPointF>{{0.5, 0.05}, {0.5, 0.95}} << QList<QRgb>{0xFFBF0040, 0xFF4000BF};
        QTest::newRow("composite") << "F" << QList<QPointF>{{0.1, 0.1}, {0.5, 0.5}}
                                   << QList<QRgb>{0xFF009900, 0xFFFFFFFF};
        QTest::newRow("SVG document")
            << "L" << QList<QPointF>{{0.1, 0.1}, {0.5, 0.5}} << QList<QRgb>{0xFF0000FF, 0xFFFFFF00};
        QTest::newRow("SVG document, compressed")
            << "M" << QList<QPointF>{{0.1, 0.1}, {0.5, 0.5}} << QList<QRgb>{0xFF0000FF, 0xFFFFFF00};
        // A document that reads a picture from outside the font is left out for the glyph's outline.
        QTest::newRow("SVG document with a picture from outside")
            << "N" << QList<QPointF>{{0.1, 0.1}, {0.5, 0.5}} << QList<QRgb>{fill, fill};
        // FreeType gives no layers at all then: the glyph's outline is drawn in the text's colour.
        QTest::newRow("palette index past the palette")
            << "G" << QList<QPointF>{{0.1, 0.1}, {0.5, 0.5}} << QList<QRgb>{fill, fill};
    }

    // COLR layers, paint graphs and SVG documents drawn from the fixture font, checked where their colours
    // are known.
    void colorTables()
    {
        QFETCH(QString, letter);
        QFETCH(QList<QPointF>, points);
        QFETCH(QList<QRgb>, colors);
        QRectF square;
        const QImage picture = fixtureGlyph(letter, 0xFF8000FF, &square);
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPoint at =
                (square.topLeft() + QPointF(points[i].x() * square.width(), points[i].y() * square.height()))
                    .toPoint();
            const QRgb got = picture.pixel(at);
            const QRgb want = colors[i];
            const int off = qMax(qAbs(qRed(got) - qRed(want)),
                                 qMax(qAbs(qGreen(got) - qGreen(want)), qAbs(qBlue(got) - qBlue(want))));
            QVERIFY2(off <= 40, qPrintable(QStringLiteral("%1 at (%2, %3): %4 instead of %5")
                                               .arg(letter)
                                               .arg(at.x())
                                               .arg(at.y())
                                               .arg(got, 8, 16)
                                               .arg(want, 8, 16)));
        }
    }

    void palettes_data()
    {
        QTest::addColumn<int>("palette");
        QTest::addColumn<QRgb>("left");
        QTest::addColumn<QRgb>("right");
        QTest::newRow("first") << 0 << QRgb(0xFFFF0000) << QRgb(0xFF0000FF);
        QTest::newRow("second") << 1 << QRgb(0xFF0000FF) << QRgb(0xFFFF0000);
        QTest::newRow("one the font lacks") << 7 << QRgb(0xFFFF0000) << QRgb(0xFF0000FF);
    }

    // A font's other palette recolours its COLR glyphs; one it lacks gives its first.
    void palettes()
    {
        QFETCH(int, palette);
        QFETCH(QRgb, left);
        QFETCH(QRgb, right);
        FontFaceRegistry registry;
        QCOMPARE(registry.face(fixture, 0)->paletteCount(), 2);
        QRectF square;
        const QImage picture = fixtureGlyph(QStringLiteral("B"), 0xFF000000, &square, palette);
        const int y = int(square.center().y());
        QCOMPARE(picture.pixel(int(square.left() + 2), y) & 0xFFF0F0F0, left & 0xFFF0F0F0);
        QCOMPARE(picture.pixel(int(square.right() - 2), y) & 0xFFF0F0F0, right & 0xFFF0F0F0);
    }

    void sbixStrike_data()
    {
        QTest::addColumn<double>("size");
        QTest::newRow("smaller than the strike") << 16.0;
        QTest::newRow("the strike's size") << 32.0;
        QTest::newRow("larger than the strike") << 80.0;
    }

    // An sbix strike drawn at any size: scaled to the text's pixels, red above and green below, standing on
    // the baseline, with soft steps where it was enlarged.
    void sbixStrike()
    {
        QFETCH(double, size);
        OutlinedText texts;
        const auto layer = texts.layer(params(sbixFixture, QStringLiteral("O"), size));
        const QImage picture = onWhite(*layer, 20);
        const QRect ink = inkRect(picture);
        QVERIFY2(qAbs(ink.width() - size) <= 2 && qAbs(ink.height() - size) <= 2,
                 qPrintable(QStringLiteral("%1 x %2").arg(ink.width()).arg(ink.height())));
        const QRgb top = picture.pixel(ink.center().x(), ink.top() + ink.height() / 4);
        const QRgb bottom = picture.pixel(ink.center().x(), ink.bottom() - ink.height() / 4);
        QVERIFY(qRed(top) > 200 && qGreen(top) < 60);
        QVERIFY(qGreen(bottom) > 120 && qRed(bottom) < 60);
        if (size > 32) {
            const QRgb middle = picture.pixel(ink.center().x(), ink.top() + ink.height() / 2);
            QVERIFY(middle != top && middle != bottom);
        }
    }

    void brokenPaintGraphs_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::newRow("draws itself") << "H";
        QTest::newRow("hundreds of levels deep") << "I";
        QTest::newRow("solid colour past the palette") << "J";
        QTest::newRow("twice at every level") << "K";
    }

    // A broken graph ends without a crash or a hang, and the text around it is drawn.
    void brokenPaintGraphs()
    {
        QFETCH(QString, letter);
        OutlinedText texts;
        const auto layer =
            texts.layer(params(fixture, QStringLiteral("A") + letter + QStringLiteral("A"), 60));
        QVERIFY(!layer->blockSize.isEmpty());
        QVERIFY(colorfulPixels(onWhite(*layer), QRect(0, 0, 10000, 10000)) > 0);
    }
};

GLYPHORA_TEST_MAIN(TestColorGlyphs)
#include "tst_color_glyphs.moc"
