/*
 * Checks how a typed query finds font names: letter case, spaces and the full-width or half-width
 * form of characters do not count, while other differences do. Each table row is put both to the
 * static match and to a filter holding that single name, so the two ways of asking must agree. A
 * last test covers a list of several names, where order and duplicates have to survive.
 */
#include "models/font_name_filter.h"
#include "test_main.h"

class TestFontNameFilter : public QObject {
    Q_OBJECT
private slots:
    void matching_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");

        QTest::newRow("upper-case query") << "Noto Sans"
                                          << "NOTO" << true;
        QTest::newRow("middle of the name") << "Source Code Pro"
                                            << "code" << true;
        QTest::newRow("absent") << "Source Code Pro"
                                << "mono" << false;
        // Spaces are dropped on both sides: "noto sans" becomes "notosans", which is the start of
        // "notosansjp".
        QTest::newRow("spaces typed between joined words") << "NotoSansJP"
                                                           << "noto sans" << true;
        QTest::newRow("spaces in the name, none typed") << "Yu Gothic"
                                                        << "yugo" << true;
        QTest::newRow("full-width latin query") << "Meiryo UI"
                                                << "ＭＥＩＲＹＯ" << true;
        QTest::newRow("full-width latin name") << "ＭＳ ゴシック"
                                               << "ms" << true;
        QTest::newRow("half-width katakana query") << "メイリオ"
                                                   << "ﾒｲﾘｵ" << true;
        // In half-width form the voiced sound is a character of its own, so two typed characters
        // have to become one, ゴ, before comparing.
        QTest::newRow("half-width voiced katakana") << "ゴシック"
                                                    << "ｺﾞｼｯｸ" << true;
        QTest::newRow("full-width digits") << "Font 2024"
                                           << "２０２" << true;
        QTest::newRow("ideographic space") << "Yu Mincho"
                                           << "yu　min" << true;
        QTest::newRow("hiragana is not katakana") << "メイリオ"
                                                  << "めいりお" << false;
        // Folding may lengthen a name: ß turns into ss, which lower-casing alone would not do.
        QTest::newRow("sharp s folds to ss") << "Straße Sans"
                                             << "STRASSE" << true;
        QTest::newRow("empty query") << "Arial"
                                     << "" << true;
        // Once its spaces are dropped this query is empty, and an empty query matches.
        QTest::newRow("blank query") << "Arial"
                                     << "  " << true;
        QTest::newRow("query longer than name") << "Arial"
                                                << "Arial Black" << false;
    }

    void matching()
    {
        QFETCH(QString, name);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        QCOMPARE(FontNameFilter::matches(name, query), matches);
        // The only name has index 0, so a match gives the list {0} and a miss an empty one.
        QCOMPARE(FontNameFilter({name}).matchingIndexes(query), matches ? QList<int>{0} : QList<int>{});
    }

    void keepsListOrderAndDuplicates()
    {
        const FontNameFilter filter({"Noto Serif", "Arial", "noto sans", "Noto Serif", "メイリオ"});
        QCOMPARE(filter.matchingIndexes("noto"), (QList<int>{0, 2, 3}));
        // "NOTO S" becomes "notos", found in both "notoserif" and "notosans". The names come back
        // as they were written, the duplicate included.
        QCOMPARE(filter.matchingNames("NOTO S"), (QStringList{"Noto Serif", "noto sans", "Noto Serif"}));
        QCOMPARE(filter.matchingIndexes(""), (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(filter.matchingNames("zzz"), QStringList{});
        // A filter without names has nothing to find and must cope with a query all the same.
        QCOMPARE(FontNameFilter().matchingIndexes("a"), QList<int>{});
    }
};

GLYPHORA_TEST_MAIN(TestFontNameFilter)
#include "tst_font_name_filter.moc"
