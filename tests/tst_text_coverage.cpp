/*
 * Checks character coverage from the map of a single font file up to the screen that filters by
 * it. The lower tests build CharacterMap objects from ranges or files and ask which characters of
 * a text need a glyph at all. The upper ones edit a sample text through the page's state and
 * follow the result into the displayed families, the list model, the card's mark and its
 * accessible description. They run on real installed fonts, and initTestCase() must first make the
 * copy that coverageFonts() hands out. Fonts are listed and read while the event loop runs, so
 * results are awaited before exact comparisons follow.
 */
#include "page_fixture.h"
#include "test_main.h"
#include "test_page.h"
#include "text/character_map.h"
#include "ui/grid/font_grid_view.h"
#include "ui/grid/font_list_model.h"
#include "ui/pages/font_preview_page.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString latinFont = QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf");
const QString japaneseFont = QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
const QString dejaVuFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString japaneseTitle = QStringLiteral("日本語の タイトル");

using Ranges = QList<CharacterMap::Range>;

// One edit of the first sample text, after the font list was replaced when fonts is not empty, and the
// families the switch then lets through.
struct CoverageStep {
    QString text;
    QStringList shown;
    // Left out in most steps, which keeps the current list. The order of the fields matters
    // because steps are written by position: {"日", {}, {"Inter"}} expects no family after the list
    // was replaced by Inter alone.
    QStringList fonts;
};
using CoverageSteps = QList<CoverageStep>;
} // namespace

// Test columns carry their values as QVariant, so their types must be known to the meta-type
// system. The macro specialises a Qt template and therefore has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(CharacterMap::Range)
Q_DECLARE_METATYPE(CoverageSteps)

// Which fonts can write the sample texts: the character maps, the card's mark for characters drawn from
// another font, and the "Covers my texts" switch.
class TestTextCoverage : public QObject, protected PageFixture {
    Q_OBJECT

    // The screen over a Latin-only family and a Japanese one, drawn from their real files.
    std::unique_ptr<FontPreviewPage> showTwoFonts()
    {
        auto page = TestPage::showFiles(m_fonts, m_favorites.get(),
                                        {{"Inter", latinFont}, {"IPAGothic", japaneseFont}});
        // On failure QTRY_COMPARE leaves with a plain return, which would not compile in a
        // function that returns a page. The lambda gives it a void function to leave; the page is
        // then still returned, with the failure recorded.
        [&] { QTRY_COMPARE(page->fontList()->rowCount(), 2); }();
        return page;
    }

    // Inter writes Latin, IPAGothic Latin and Japanese, DejaVu Sans Latin and Hebrew; "DejaVu Copy" is
    // DejaVu Sans under a path of its own, so its map is read only once it is listed.
    FontList coverageFonts(const QStringList& families) const
    {
        const QHash<QString, QString> files{{"Inter", latinFont},
                                            {"IPAGothic", japaneseFont},
                                            {"DejaVu Sans", dejaVuFont},
                                            {"DejaVu Copy", m_documents.filePath("DejaVu Copy.ttf")}};
        FontList list;
        list.families = families;
        // Every family gets an entry in files, with an empty path for a name the table above does
        // not know.
        for (const QString& family : families)
            list.files.insert(family, files.value(family));
        return list;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole class, so the tests below may rely on all three
        // files.
        if (!QFile::exists(latinFont) || !QFile::exists(japaneseFont) || !QFile::exists(dejaVuFont))
            QSKIP("fonts-inter, fonts-ipafont-gothic and fonts-dejavu-core are needed");
        // QFile::copy does not overwrite and returns false when the target exists, so this works
        // once per folder.
        QVERIFY(QFile::copy(dejaVuFont, m_documents.filePath("DejaVu Copy.ttf")));
        makeFavorites();
    }

    void ranges_data()
    {
        QTest::addColumn<Ranges>("given");
        QTest::addColumn<Ranges>("merged");
        QTest::newRow("unsorted") << Ranges{{'x', 'z'}, {'a', 'c'}} << Ranges{{'a', 'c'}, {'x', 'z'}};
        // 'c' and 'd' are neighbours without sharing a character, and still become one range.
        // Equal ends, as in 'b' to 'b' below, are a valid range of one character.
        QTest::newRow("touching") << Ranges{{'a', 'c'}, {'d', 'f'}} << Ranges{{'a', 'f'}};
        QTest::newRow("overlapping") << Ranges{{'a', 'k'}, {'c', 'e'}, {'j', 'm'}} << Ranges{{'a', 'm'}};
        QTest::newRow("reversed dropped") << Ranges{{'z', 'a'}, {'b', 'b'}} << Ranges{{'b', 'b'}};
        QTest::newRow("empty") << Ranges{} << Ranges{};
    }
    void ranges()
    {
        QFETCH(Ranges, given);
        QFETCH(Ranges, merged);
        const CharacterMap map(given);
        QCOMPARE(map.ranges(), merged);
        // Counts the characters in the ranges passed so far, which is also the index of the next
        // range's first character. For a-c and x-z, at(0) is 'a' and at(2) is 'c'; size is then 3,
        // at(3) is 'x' and at(5) is 'z'.
        qsizetype size = 0;
        for (const CharacterMap::Range& range : merged) {
            QVERIFY(map.contains(range.first) && map.contains(range.last));
            // Holds for each range only because merged ranges never touch: the character on either
            // side must belong to none of them.
            QVERIFY(!map.contains(range.first - 1) && !map.contains(range.last + 1));
            QCOMPARE(map.at(size), range.first);
            size += range.last - range.first + 1;
            QCOMPARE(map.at(size - 1), range.last);
        }
        QCOMPARE(map.size(), size);
        QCOMPARE(map.countIn(0, 0x10FFFF), size);
    }

    void drawnCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<char32_t>>("drawn");
        // Each character is expected once, in the order of its first appearance. The second a, b
        // and c add nothing, and tab, line feed, ideographic space and no-break space are left
        // out.
        QTest::newRow("white space and controls")
            << QStringLiteral("a\tb a\n\u3000b\u00A0c\U0001F600c") << QList<char32_t>{'a', 'b', 'c', 0x1F600};
        QTest::newRow("emoji presentation") << QStringLiteral("\u2764\uFE0F") << QList<char32_t>{0x2764};
        QTest::newRow("family joined") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467")
                                       << QList<char32_t>{0x1F468, 0x1F469, 0x1F467};
        // The tag characters that spell the region and the closing tag are ignorable, so only the
        // black flag in front of them needs a glyph.
        QTest::newRow("flag of tags") << QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E007F")
                                      << QList<char32_t>{0x1F3F4};
        QTest::newRow("word joiner, soft hyphen, bidi marks")
            << QStringLiteral("a\u2060b\u00ADc\u200F\u202Ed\u2066\uFEFF")
            << QList<char32_t>{'a', 'b', 'c', 'd'};
        QTest::newRow("Hangul filler drawn") << QStringLiteral("\u3164") << QList<char32_t>{0x3164};
    }
    void drawnCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QList<char32_t>, drawn);
        QCOMPARE(CharacterMap::drawnCharacters(text), drawn);
    }

    // Ignorable characters draw nothing, and a font that lacks them still writes the text: the ends of each
    // range of them, and the characters just outside (white space there is not drawn either).
    void ignorableCharactersAreNotDrawn_data()
    {
        QTest::addColumn<char32_t>("character");
        QTest::addColumn<bool>("drawn");
        const QList<std::pair<char32_t, char32_t>> ignorable{
            {0x00AD, 0x00AD}, {0x034F, 0x034F},   {0x061C, 0x061C},  {0x17B4, 0x17B5}, {0x180B, 0x180F},
            {0x200B, 0x200F}, {0x202A, 0x202E},   {0x2060, 0x206F},  {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF},
            {0xFFF0, 0xFFF8}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}};
        // Ranges of a single character, such as U+00AD, give two rows with the same value.
        for (const auto& [first, last] : ignorable) {
            QTest::addRow("U+%04X first", unsigned(first)) << first << false;
            QTest::addRow("U+%04X last", unsigned(last)) << last << false;
        }
        // False here does not make a character ignorable: U+200A, U+2029, U+202F and U+205F are
        // white space next to an ignorable range, and U+0000 and U+0085 are controls.
        const QList<std::pair<char32_t, bool>> outside{
            {0x00AC, true},  {0x00AE, true}, {0x034E, true},  {0x0350, true},  {0x061B, true},
            {0x061D, true},  {0x17B3, true}, {0x17B6, true},  {0x180A, true},  {0x1810, true},
            {0x200A, false}, {0x2010, true}, {0x2029, false}, {0x202F, false}, {0x205F, false},
            {0x2070, true},  {0xFDFF, true}, {0xFE10, true},  {0xFEFE, true},  {0xFF00, true},
            {0xFFEF, true},  {0xFFF9, true}, {0x1D172, true}, {0x1D17B, true}, {0xDFFFF, true},
            {0xE1000, true}, {'a', true},    {' ', false},    {0x0000, false}, {0x0085, false}};
        for (const auto& [character, drawn] : outside)
            QTest::addRow("U+%04X outside", unsigned(character)) << character << drawn;
        // Default-ignorable in Unicode, but shaping draws them with the font's glyphs, as fonts expect.
        for (const char32_t drawnAnyway : {0x115F, 0x1160, 0x3164, 0xFFA0, 0x1BCA0, 0x1BCA3})
            QTest::addRow("U+%04X drawn", unsigned(drawnAnyway)) << drawnAnyway << true;
    }
    void ignorableCharactersAreNotDrawn()
    {
        QFETCH(char32_t, character);
        QFETCH(bool, drawn);
        QCOMPARE(CharacterMap::isDrawn(character), drawn);
    }

    // The same set as Unicode's own list, where the system has it (Debian's unicode-data).
    void ignorableCharactersFollowUnicode()
    {
        QFile list(QStringLiteral("/usr/share/unicode/DerivedCoreProperties.txt"));
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
            QSKIP("unicode-data is not installed");
        // One entry for each code point from 0 to 0x10FFFF, indexed by the code point itself.
        QList<bool> ignorable(0x110000, false);
        while (!list.atEnd()) {
            const QByteArray line = list.readLine();
            // The trailing comment is cut off before the split, so blank lines and lines holding
            // only a comment give a single field and are passed over below.
            const QList<QByteArray> fields = line.left(line.indexOf('#')).split(';');
            if (fields.size() != 2 || fields.at(1).trimmed() != "Default_Ignorable_Code_Point")
                continue;
            // "200B..200F" splits into "200B", an empty part and "200F", so the first and last
            // parts are the ends. A lone "00AD" gives one part, which serves as both.
            const QList<QByteArray> range = fields.at(0).trimmed().split('.');
            const uint first = range.first().toUInt(nullptr, 16);
            const uint last = range.last().toUInt(nullptr, 16);
            for (uint c = first; c <= last && c < 0x110000; ++c)
                ignorable[c] = true;
        }
        // Guards against a list that was opened but not understood: with no entry set, the loop
        // below would pass without checking anything.
        QVERIFY(ignorable[0x200D] && ignorable[0xE0FFF]);
        const QSet<char32_t> drawnAnyway{0x115F, 0x1160, 0x3164, 0xFFA0, 0x1BCA0, 0x1BCA1, 0x1BCA2, 0x1BCA3};
        // Works in one direction only: an ignorable character reported as drawn fails. Characters
        // outside the list are not judged, since white space and controls are not drawn either.
        for (char32_t c = 0; c < 0x110000; ++c) {
            if (!ignorable[c] || drawnAnyway.contains(c))
                continue;
            if (CharacterMap::isDrawn(c))
                QFAIL(qPrintable(QStringLiteral("U+%1 is ignorable").arg(uint(c), 4, 16, QLatin1Char('0'))));
        }
    }

    void mapsOfRealFiles()
    {
        const CharacterMap latin = CharacterMap::read(latinFont);
        const CharacterMap japanese = CharacterMap::read(japaneseFont);
        QVERIFY(latin.contains('A') && !latin.contains(U'日') && !latin.contains(U'の'));
        QVERIFY(japanese.contains('A') && japanese.contains(U'日') && japanese.contains(U'の'));
        QVERIFY(japanese.countIn(0x4E00, 0x9FFF) > 5000);
        QVERIFY(CharacterMap::read("/no/such/font.ttf").isEmpty());
        // This source file exists but is no font. Like the missing file above, it must give an
        // empty map.
        QVERIFY(CharacterMap::read(QFINDTESTDATA("tst_text_coverage.cpp")).isEmpty());
    }

    void markSaysHowManyCharactersComeFromAnotherFont_data()
    {
        QTest::addColumn<QString>("foreign");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("one") << QStringLiteral("日") << QStringLiteral("1 character from another font: 日");
        // U+20B9F takes two UTF-16 units, so the string is four units long while the mark has to
        // say three characters.
        QTest::newRow("three, one outside the BMP")
            << QStringLiteral("日本\U00020B9F")
            << QStringLiteral("3 characters from another font: 日本\U00020B9F");
    }
    void markSaysHowManyCharactersComeFromAnotherFont()
    {
        QFETCH(QString, foreign);
        QFETCH(QString, text);
        FontPreviewCard::Props props;
        props.fontFamily = "Inter";
        props.textStyle = TextStyle();
        props.foreignCharacters = foreign;
        const FontPreviewCard card(props);
        const QRect cell(0, 0, 400, 300);
        QCOMPARE(card.foreignCharactersText(), text);
        // Without foreign characters the mark takes no room at all, so its position is checked
        // only when there are some.
        QCOMPARE(card.foreignMarkRect(cell).isEmpty(), foreign.isEmpty());
        if (!foreign.isEmpty()) {
            // Between the name and the heart, in the header.
            QVERIFY(card.nameRect(cell).right() < card.foreignMarkRect(cell).left());
            QVERIFY(card.foreignMarkRect(cell).right() < card.favoriteRect(cell).left());
        }
    }

    void japaneseTextOverLatinFontIsMarkedAndHidden()
    {
        const auto page = showTwoFonts();
        FontPreviewPageState& state = page->state();
        state.changeText(0, {.text = japaneseTitle});
        FontListModel* list = page->fontList();
        // The space in the title is not reported, which leaves eight characters. Inter is awaited
        // first because the empty answer expected for IPAGothic would not show by itself that the
        // check has run.
        QTRY_COMPARE(list->foreignCharacters(list->rowOf("Inter")), QStringLiteral("日本語のタイトル"));
        QCOMPARE(list->foreignCharacters(list->rowOf("IPAGothic")), QString());

        // The card says so, in its header and to a screen reader.
        const int inter = list->rowOf("Inter");
        const FontPreviewCard card = page->grid()->card(inter);
        QVERIFY(!card.foreignMarkRect(page->grid()->cellRect(inter)).isEmpty());
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(page->grid());
        // The accessible child is looked up by the row in the list. A missing grid interface ends
        // in the same null item, which the next check reports.
        QAccessibleInterface* item = grid ? grid->child(inter) : nullptr;
        QVERIFY(item);
        QVERIFY(
            item->text(QAccessible::Description).contains(QStringLiteral("8 characters from another font")));
        QVERIFY(grid->child(list->rowOf("IPAGothic"))->text(QAccessible::Description).isEmpty());

        state.setCoversTextsOnly(true);
        QTRY_COMPARE(state.displayedFonts(), QStringList{"IPAGothic"});
        QCOMPARE(list->families(), QStringList{"IPAGothic"});
        // With GLYPHORA_SCREENSHOT_DIR set, the screen is kept there as covers-my-texts.png for the
        // documentation.
        if (const QString folder = qEnvironmentVariable("GLYPHORA_SCREENSHOT_DIR"); !folder.isEmpty()) {
            // The styles have to be there before the grab, or the picture could show the card
            // without its font.
            QTRY_VERIFY(state.fontStyles().contains("IPAGothic"));
            QVERIFY(page->grab().save(folder + QStringLiteral("/covers-my-texts.png")));
        }

        // The switch follows every edit: Latin text brings the Latin font back, and a space changes nothing.
        state.changeText(0, {.text = QStringLiteral("Title")});
        // From here on the state is compared straight after each edit, without waiting: the maps
        // of both fonts were read for the earlier text.
        QCOMPARE(state.displayedFonts(), (QStringList{"Inter", "IPAGothic"}));
        QVERIFY(state.foreignCharacters().isEmpty());
        state.changeText(0, {.text = QStringLiteral("Title の")});
        QCOMPARE(state.displayedFonts(), QStringList{"IPAGothic"});
        // Inter is hidden by the switch at this point, yet the state still knows which characters
        // it lacks.
        QCOMPARE(state.foreignCharacters().value("Inter"), QStringLiteral("の"));

        state.setCoversTextsOnly(false);
        QCOMPARE(state.displayedFonts(), (QStringList{"Inter", "IPAGothic"}));

        // Joiners and variation selectors draw nothing: the mark leaves them out.
        state.changeText(0, {.text = QStringLiteral("Title\u2060\u200D\uFE0F の")});
        QTRY_COMPARE(list->foreignCharacters(list->rowOf("Inter")), QStringLiteral("の"));
    }

    // Each character is checked once and its answer kept: the switch must give the same families as a
    // fresh check would, whatever was typed before and whichever fonts were listed then.
    void switchFollowsCharactersAddedAndRemoved_data()
    {
        QTest::addColumn<CoverageSteps>("steps");
        const QStringList all{"DejaVu Sans", "IPAGothic", "Inter"};
        // 日 leaves only IPAGothic, and adding א leaves none, as no single font has both. Removing
        // 日 must bring back DejaVu Sans alone, and an empty text is covered by every font.
        QTest::newRow("added and removed") << CoverageSteps{
            {"A", all}, {"A日", {"IPAGothic"}}, {"A日א", {}}, {"Aא", {"DejaVu Sans"}}, {"A", all}, {"", all}};
        QTest::newRow("typed, deleted, typed again") << CoverageSteps{
            {"日", {"IPAGothic"}}, {"", all}, {"日", {"IPAGothic"}},  {"日 本", {"IPAGothic"}},
            {"本", {"IPAGothic"}}, {"", all}, {"本日", {"IPAGothic"}}};
        // Inter stays through the replacement while DejaVu Copy is new, so answers kept for one
        // must be combined with a first reading of the other. IPAGothic then returns and has to be
        // right for 日 again.
        QTest::newRow("font list changed after answers were kept") << CoverageSteps{
            {"א", {"DejaVu Sans"}},
            {"日", {"IPAGothic"}},
            {"日", {}, {"DejaVu Copy", "Inter"}},
            {"א", {"DejaVu Copy"}},
            {"Aé", {"DejaVu Copy", "IPAGothic", "Inter"}, {"DejaVu Copy", "IPAGothic", "Inter"}},
            {"日", {"IPAGothic"}},
            {"", {"DejaVu Copy", "IPAGothic", "Inter"}}};
        // Inter has neither the joiners nor the emoji variation selector, IPAGothic no heavy heart.
        QTest::newRow("joiners and emoji presentation")
            << CoverageSteps{{"\u2764", {"DejaVu Sans", "Inter"}},
                             {"\u2764\uFE0F", {"DejaVu Sans", "Inter"}},
                             {"A\u2060B\u200DC\u00AD", all},
                             {"\u2665\uFE0F A\u200Dא", {"DejaVu Sans"}},
                             {"\u2665\uFE0F A\u200D", all}};
    }
    void switchFollowsCharactersAddedAndRemoved()
    {
        QFETCH(CoverageSteps, steps);
        FontPreviewPage page(
            FontPreviewPageState::Dependencies{.fontSource = m_fonts.source(),
                                               .favoritesManager = m_favorites.get(),
                                               .defaultImageResource = ":/no-default-image.png"});
        page.resize(1280, 720);
        page.show();
        FontPreviewPageState& state = page.state();
        // Answers the newest request made to the font source, so a request must be pending at each
        // call. The final wait lets the page take in the list before a text is edited.
        const auto listFonts = [&](const QStringList& families) {
            m_fonts.requests.back().promise->addResult(coverageFonts(families));
            m_fonts.requests.back().promise->finish();
            QTRY_VERIFY(!state.isLoading());
        };
        listFonts({"DejaVu Sans", "IPAGothic", "Inter"});
        // Switched on once, before the first step, so every edit and every new list below is
        // filtered.
        state.setCoversTextsOnly(true);
        for (const CoverageStep& step : steps) {
            if (!step.fonts.isEmpty()) {
                // Makes the new request that listFonts() answers; without it the promise that is
                // already finished would be used again.
                state.initializeFonts();
                listFonts(step.fonts);
            }
            // A failed wait inside listFonts() returns only from the lambda. This check ends the
            // test itself, also when the very first listing above has failed.
            if (QTest::currentTestFailed())
                return;
            state.changeText(0, {.text = step.text});
            // A newly listed file such as DejaVu Copy still has to be read, so the families are
            // compared only once no reading is left. State and list model must then agree, in the
            // same order.
            QTRY_VERIFY(!state.isReadingCoverage());
            QCOMPARE(state.displayedFonts(), step.shown);
            QCOMPARE(page.fontList()->families(), step.shown);
        }
    }
};

GLYPHORA_TEST_MAIN(TestTextCoverage)
#include "tst_text_coverage.moc"
