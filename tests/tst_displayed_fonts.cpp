/*
 * Checks how a search text and a set of kept families narrow a list of font families. The order of
 * calls matters: the text is set first, then a refresh brings in the list, the coverage filter and
 * the kept families, and only then is the result read. The filter stands on a catalogue built from
 * an empty argument, so the expected rows depend on the text and the kept families alone.
 */
#include "test_main.h"
#include "workspace/coverage_filter.h"
#include "workspace/displayed_fonts.h"
#include "workspace/font_catalogue.h"

class TestDisplayedFonts : public QObject {
    Q_OBJECT
private slots:
    void narrowedBySearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("nothing typed: the whole list") << QString() << QStringList() << list();
        QTest::newRow("only white space typed: the whole list")
            << QStringLiteral("  \t") << QStringList() << list();
        QTest::newRow("matches in the list's order")
            << QStringLiteral("sans") << QStringList() << QStringList{"Noto Sans", "Open Sans", "Sans Mono"};
        QTest::newRow("the kept families stay, in their place")
            << QStringLiteral("sans") << QStringList{"Baskerville", "Zapfino"}
            << QStringList{"Baskerville", "Noto Sans", "Open Sans", "Sans Mono", "Zapfino"};
        QTest::newRow("nothing matches: the kept alone")
            << QStringLiteral("grotesk") << QStringList{"Open Sans"} << QStringList{"Open Sans"};
    }

    void narrowedBySearch()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, expected);

        FontCatalogue catalogue({});
        CoverageFilter coverage(catalogue);
        DisplayedFonts displayed;
        // The return value tells whether the text changed. A new object starts with an empty text,
        // so a null string reports false, while the white space row reports true although it
        // narrows nothing. Setting the same text again must report false.
        QCOMPARE(displayed.setSearchText(search), !search.isEmpty());
        QVERIFY(!displayed.setSearchText(search));
        displayed.refresh(list(), coverage, kept);
        QCOMPARE(displayed.families(), expected);
    }

    // The list the search was prepared for is replaced: the next refresh searches the new one.
    void followsANewList()
    {
        FontCatalogue catalogue({});
        CoverageFilter coverage(catalogue);
        DisplayedFonts displayed;
        displayed.setSearchText(QStringLiteral("sans"));
        displayed.refresh(list(), coverage, {});
        displayed.refresh({"Fira Sans", "Garamond"}, coverage, {});
        QCOMPARE(displayed.families(), QStringList{"Fira Sans"});
    }

private:
    static QStringList list() { return {"Baskerville", "Noto Sans", "Open Sans", "Sans Mono", "Zapfino"}; }
};

GLYPHORA_TEST_MAIN(TestDisplayedFonts)
#include "tst_displayed_fonts.moc"
