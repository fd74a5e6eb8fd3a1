/*
 * Shapes short samples with installed fonts and compares glyph ids, origins and sizes, mostly
 * between two shapings of the same text that differ in one setting. Expected values are thus
 * differences or ratios rather than absolute font metrics, which could change with a font's
 * release. Requests come from one helper with a fixed size and a roomy box, and go through one
 * font registry shared by the tests. The last test shapes nothing: it checks where a string has to
 * stop to hold a given number of visible characters. A font that is not installed leads to a skip,
 * not a failure.
 */
#include "test_fonts.h"
#include "test_main.h"
#include "text/font_face_registry.h"
#include "text/shaped_text.h"

using namespace TestFonts;

namespace {
// What shaping gave, glyph by glyph: the identity and the place of each.
QList<QPair<unsigned, QPointF>> glyphsOf(const ShapedText& shaped)
{
    // Ids alone would miss a feature that leaves the glyphs as they are and just moves them, so
    // the origin is part of each pair.
    QList<QPair<unsigned, QPointF>> glyphs;
    for (const ShapedText::Glyph& glyph : shaped.glyphs())
        glyphs.append({glyph.id, glyph.origin});
    return glyphs;
}

// The samples rely on these values: 40 is the text size in pixels from which the spacing checks
// work out their numbers, and the 1000 by 1000 box leaves room for nine characters of 40 pixels in
// a single line or column.
ShapedText::Request request(const QString& text, const Typesetting& typesetting = {})
{
    return {text, 40, 400, QSizeF(1000, 1000), Qt::AlignLeft, typesetting};
}
} // namespace

// Letter spacing, line height, OpenType features and vertical setting of a sample text.
class TestTypesetting : public QObject {
    Q_OBJECT
private:
    QString m_serif;
    QString m_ipaGothic;
    // Kept for the whole class, so faces from separate shapings can be compared with each other.
    FontFaceRegistry m_registry;

    ShapedText shape(const QString& file, const QString& text, const Typesetting& typesetting = {})
    {
        return ShapedText::shape(m_registry, styleOf(file), request(text, typesetting));
    }

private slots:
    // A skip in initTestCase() skips the whole class, so the tests below may use both paths
    // without looking at them again.
    void initTestCase()
    {
        m_serif = installedFile("DejaVu Serif");
        m_ipaGothic = installedFile("IPAGothic");
        if (m_serif.isEmpty() || m_ipaGothic.isEmpty())
            QSKIP("fonts-dejavu-core or fonts-ipafont-gothic is not installed");
    }

    void featureSwitchesChangeTheGlyphs_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("feature");
        QTest::addColumn<bool>("changes");
        // EB Garamond 12 is rich in features; Inter has stylistic sets of its own; Noto Sans CJK has
        // proportional Japanese metrics.
        const QString garamond = installedFile("EB Garamond 12");
        // An empty path still makes a row; the test then skips that row by itself, and the rows of
        // the installed fonts run.
        const QString inter = installedVariableFile("Inter");
        const QString notoCjk = installedFile("Noto Sans CJK JP");
        // A bare tag switches a feature on, and "=0" switches off one that is on by default, as
        // standard ligatures are.
        QTest::newRow("ligatures off") << garamond << "fi" << QByteArray("liga=0") << true;
        QTest::newRow("discretionary ligatures") << garamond << "Th" << QByteArray("dlig") << true;
        QTest::newRow("small capitals") << garamond << "Hamburg" << QByteArray("smcp") << true;
        QTest::newRow("oldstyle figures") << garamond << "50%" << QByteArray("onum") << true;
        QTest::newRow("tabular figures") << garamond << "1917" << QByteArray("tnum") << true;
        QTest::newRow("set 2") << garamond << "Ulu" << QByteArray("ss02") << true;
        QTest::newRow("set 7") << garamond << "kh" << QByteArray("ss07") << true;
        QTest::newRow("set 20") << garamond << QStringLiteral("ä") << QByteArray("ss20") << true;
        // The counter-check: asking for a feature the font does not have must leave ids and
        // origins exactly as they were.
        QTest::newRow("set the font lacks") << garamond << "Hamburg" << QByteArray("ss15") << false;
        QTest::newRow("set 1 of another font") << inter << "369" << QByteArray("ss01") << true;
        QTest::newRow("set 4 of another font") << inter << "Il" << QByteArray("ss04") << true;
        QTest::newRow("proportional kana")
            << notoCjk << QStringLiteral("「あ。」") << QByteArray("palt") << true;
        // The data equals the row above; the word "vertical" in the row's name is what makes the
        // test set it vertically. Renaming the row would quietly turn it into a repeat of the
        // horizontal case.
        QTest::newRow("proportional kana in vertical text")
            << notoCjk << QStringLiteral("「あ。」") << QByteArray("palt") << true;
    }

    void featureSwitchesChangeTheGlyphs()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QByteArray, feature);
        QFETCH(bool, changes);
        if (file.isEmpty())
            QSKIP("fonts-ebgaramond, fonts-inter-variable or fonts-noto-cjk is not installed");
        const bool vertical = QByteArray(QTest::currentDataTag()).contains("vertical");
        const ShapedText plain = shape(file, text, {.vertical = vertical});
        // Both shapings share the direction, so a difference can come from the feature alone.
        const ShapedText featured = shape(file, text, {.features = {feature}, .vertical = vertical});
        // Two empty results would compare as equal and let the row that expects no change pass
        // without having shaped anything.
        QVERIFY(!plain.glyphs().isEmpty());
        QCOMPARE(glyphsOf(featured) != glyphsOf(plain), changes);
    }

    void letterSpacingWidensTheText()
    {
        const ShapedText plain = shape(m_serif, "Hamburg");
        const ShapedText wide = shape(m_serif, "Hamburg", {.letterSpacing = 0.2});
        const ShapedText tight = shape(m_serif, "Hamburg", {.letterSpacing = -0.05});
        // Between seven letters: six spaces of a fifth of 40 pixels; none after the last.
        QCOMPARE(wide.size().width(), plain.size().width() + 6 * 8);
        // The spacing is a share of the text size: -0.05 of 40 pixels is -2, and six gaps make the
        // word 12 pixels narrower.
        QCOMPARE(tight.size().width(), plain.size().width() - 6 * 2);
        // Three gaps lie before the fourth letter, so it moves by 3 * 8 = 24 pixels. This catches
        // spacing that is added to the width without moving the letters.
        QCOMPARE(wide.glyphs().at(3).origin.x(), plain.glyphs().at(3).origin.x() + 3 * 8);
    }

    void lineHeightMovesTheNextLine_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::newRow("lines") << false;
        QTest::newRow("columns") << true;
    }

    void lineHeightMovesTheNextLine()
    {
        QFETCH(bool, vertical);
        // The distance in the direction in which lines follow each other. Columns run from right
        // to left, so x falls from one to the next; with x at 60 and then 20, the negated values
        // give -20 - (-60) = 40, positive as for lines.
        const auto across = [&](const ShapedText& shaped, int glyph) {
            const QPointF origin = shaped.glyphs().at(glyph).origin;
            return vertical ? -origin.x() : origin.y();
        };
        const ShapedText plain = shape(m_ipaGothic, QStringLiteral("縦\n書"), {.vertical = vertical});
        const ShapedText loose =
            shape(m_ipaGothic, QStringLiteral("縦\n書"), {.lineHeight = 1.5, .vertical = vertical});
        // The line break yields no glyph of its own here, so glyph 0 belongs to the first line and
        // glyph 1 to the second.
        const double pitch = across(plain, 1) - across(plain, 0);
        // Without a real distance the next check would prove nothing: 0 * 1.5 is still 0.
        QVERIFY(pitch > 30);
        QCOMPARE(across(loose, 1) - across(loose, 0), pitch * 1.5);
        const auto depth = [&](const ShapedText& shaped) {
            return vertical ? shaped.size().width() : shaped.size().height();
        };
        // The whole depth has to grow, not just the gap. For two lines of 40 pixels, 80 must
        // become 120; stretching the one distance between them would give 100.
        QCOMPARE(depth(loose), depth(plain) * 1.5);
    }

    // A vertical title: the characters one below the other in one column, the ideographic full stop
    // replaced by its vertical form, and a second paragraph in a column to the left.
    void verticalTextUsesTheVerticalForms()
    {
        const QString title = QStringLiteral("縦書きのタイトル。");
        const ShapedText horizontal = shape(m_ipaGothic, title);
        const ShapedText vertical = shape(m_ipaGothic, title, {.vertical = true});
        // One glyph for each of the nine characters, which lets the last glyph stand for the full
        // stop below.
        QCOMPARE(vertical.glyphs().size(), title.size());
        QVERIFY(vertical.glyphs().last().id != horizontal.glyphs().last().id);
        // Nine characters of 40 pixels need about 360, so more than 320 shows that they are
        // stacked; a width below 60 leaves no room for a second column.
        QVERIFY(vertical.size().height() > 8 * 40 && vertical.size().width() < 60);
        // Starts at the second glyph, because each one is compared with the glyph before it.
        for (qsizetype i = 1; i < vertical.glyphs().size(); ++i) {
            QCOMPARE(vertical.glyphs()[i].origin.x(), vertical.glyphs()[0].origin.x());
            QVERIFY(vertical.glyphs()[i].origin.y() > vertical.glyphs()[i - 1].origin.y());
            QVERIFY(!vertical.glyphs()[i].sideways);
        }
        const ShapedText twoColumns = shape(m_ipaGothic, QStringLiteral("縦\n書"), {.vertical = true});
        QVERIFY(twoColumns.glyphs()[1].origin.x() < twoColumns.glyphs()[0].origin.x());
    }

    // Latin inside vertical text lies on its side and keeps its own advances down the column.
    void latinRunsLieSideways()
    {
        const ShapedText mixed = shape(m_ipaGothic, QStringLiteral("縦AB書"), {.vertical = true});
        QCOMPARE(mixed.glyphs().size(), 4);
        QVERIFY(!mixed.glyphs()[0].sideways && !mixed.glyphs()[3].sideways);
        QVERIFY(mixed.glyphs()[1].sideways && mixed.glyphs()[2].sideways);
        const ShapedText latin = shape(m_ipaGothic, QStringLiteral("AB"));
        // A and B are as far apart down the column as they are along a horizontal line: the turned
        // glyphs keep their horizontal advance instead of taking the full height of an ideograph.
        QCOMPARE(mixed.glyphs()[2].origin.y() - mixed.glyphs()[1].origin.y(),
                 latin.glyphs()[1].origin.x() - latin.glyphs()[0].origin.x());
    }

    // Columns past the box's width are left out, as lines past its height are.
    void columnsPastTheBoxAreCut()
    {
        ShapedText::Request narrow = request(QStringLiteral("一\n二\n三\n四"), {.vertical = true});
        // The box is the point here, so the request is changed by hand instead of going through
        // shape(). The line height test expects columns more than 30 pixels apart, so four of them
        // cannot fit into 90.
        narrow.maxSize = QSizeF(90, 1000);
        const ShapedText shaped = ShapedText::shape(m_registry, styleOf(m_ipaGothic), narrow);
        QVERIFY(shaped.isCut());
        // A cut text fills the box: its width is that of the box, not the sum of the columns that
        // were kept.
        QCOMPARE(shaped.size().width(), 90.0);
        QVERIFY(shaped.glyphs().size() < 4);
    }

    // A word joiner or zero-width space the font lacks leaves the letters around it in one run: they kern
    // as they do without it, and no other font is asked for it.
    void hiddenCharactersKeepTheRun_data()
    {
        QTest::addColumn<QChar>("hidden");
        QTest::newRow("word joiner") << QChar(0x2060);
        QTest::newRow("left-to-right mark") << QChar(0x200E);
        QTest::newRow("left-to-right isolate") << QChar(0x2066);
    }
    void hiddenCharactersKeepTheRun()
    {
        QFETCH(QChar, hidden);
        const QString inter = installedFile("Inter", "Regular");
        if (inter.isEmpty())
            QSKIP("fonts-inter is not installed");
        const ShapedText plain = shape(inter, QStringLiteral("AV"));
        const ShapedText joined = shape(inter, QStringLiteral("A") + hidden + QStringLiteral("V"));
        QCOMPARE(plain.glyphs().size(), 2);
        QVERIFY(!joined.glyphs().isEmpty());
        // A fallback font for the hidden character would show up as another face. The number of
        // glyphs is left open, so the character may have a glyph of its own.
        for (const ShapedText::Glyph& glyph : joined.glyphs())
            QCOMPARE(glyph.face, plain.glyphs().first().face);
        // The origin of V includes its kerning against A. Were the run split at the hidden
        // character, V would stand at the full advance of A.
        QCOMPARE(joined.glyphs().last().origin, plain.glyphs().last().origin);
        QCOMPARE(joined.size(), plain.size());
    }

    // Where a text stops holding a number of characters with ink: white space, joiners and tags do not
    // count, a character outside the BMP counts once, and the limit in all characters never cuts a pair.
    void inkedLengthCountsCharactersWithInk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("inked");
        QTest::addColumn<qsizetype>("limit");
        // Lengths and limits count UTF-16 units, as QString does. The casts give each value the
        // column's exact type, which QTest demands.
        QTest::addColumn<qsizetype>("length");
        QTest::newRow("letters") << QStringLiteral("abc") << qsizetype(2) << qsizetype(100) << qsizetype(2);
        // The length runs up to the next character with ink: after a and b the following space is
        // still taken, so it is 4 and not 3.
        QTest::newRow("spaces between")
            << QStringLiteral("a b c") << qsizetype(2) << qsizetype(100) << qsizetype(4);
        QTest::newRow("fewer than asked")
            << QStringLiteral("a b") << qsizetype(5) << qsizetype(100) << qsizetype(3);
        QTest::newRow("joiners") << QStringLiteral("\u2060\u2060a\u200D\uFE0Fb") << qsizetype(1)
                                 << qsizetype(100) << qsizetype(5);
        QTest::newRow("emoji") << QStringLiteral("\U0001F600\U0001F600\U0001F600") << qsizetype(2)
                               << qsizetype(100) << qsizetype(4);
        // Asking for no ink still takes the invisible start: three tags of two units each make 6,
        // and the a ends it.
        QTest::newRow("tags outside the BMP") << QStringLiteral("\U000E0020\U000E0020\U000E0020a")
                                              << qsizetype(0) << qsizetype(100) << qsizetype(6);
        QTest::newRow("limit in all characters")
            << QStringLiteral("     a") << qsizetype(1) << qsizetype(3) << qsizetype(3);
        // A limit of 2 falls between the two halves of the emoji, so the length steps back to 1.
        QTest::newRow("limit inside a pair")
            << QStringLiteral("a\U0001F600") << qsizetype(5) << qsizetype(2) << qsizetype(1);
        QTest::newRow("empty") << QString() << qsizetype(5) << qsizetype(100) << qsizetype(0);
    }
    void inkedLengthCountsCharactersWithInk()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, inked);
        QFETCH(qsizetype, limit);
        QFETCH(qsizetype, length);
        QCOMPARE(ShapedText::inkedLength(text, inked, limit), length);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the output of moc has to be included after
// it.
GLYPHORA_TEST_MAIN(TestTypesetting)
#include "tst_typesetting.moc"
