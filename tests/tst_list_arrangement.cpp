/*
 * Checks how ListArrangement orders a family list and keeps its selection, with no window or font
 * source involved. A table of cases feeds one test of the order, which passes in the favourites
 * ordering and the opened-font check as callbacks, so plain strings are enough. Two further tests
 * follow compare mode's effect on the category and the result of each selection change.
 */
#include "test_main.h"
#include "workspace/list_arrangement.h"

namespace {
// Favourites as a fixed set: they come first, each group keeping the list's order.
QStringList favoritesFirst(const QStringList& families, const QStringList& favorites)
{
    QStringList first;
    QStringList rest;
    // The conditional yields a reference to one of the two lists, so append changes that list and
    // not a copy.
    for (const QString& family : families)
        (favorites.contains(family) ? first : rest).append(family);
    return first + rest;
}
} // namespace

class TestListArrangement : public QObject {
    Q_OBJECT
private slots:
    void arranged_data()
    {
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<int>("sortType");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("compare");
        QTest::addColumn<QStringList>("expected");

        const QStringList list = {"Alpha", "Beta", "Gamma", "Opened B", "Opened A"};
        const int byName = int(FontSortType::name);
        const int byFavorites = int(FontSortType::favorites);
        QTest::newRow("by name, the list's order") << list << byName << QStringList{"Gamma"} << false << list;
        // Favourites here: Gamma and Opened A.
        QTest::newRow("favourites first, opened fonts ahead of the installed")
            << list << byFavorites << QStringList() << false
            << QStringList{"Opened A", "Opened B", "Gamma", "Alpha", "Beta"};
        QTest::newRow("compare: the selection first, in the order it was chosen")
            << list << byName << QStringList{"Gamma", "Alpha"} << true
            << QStringList{"Gamma", "Alpha", "Beta", "Opened B", "Opened A"};
        // Gone is missing from the input, so the result has three names from a list of two; Beta
        // is in both and appears once.
        QTest::newRow("compare: a selected family not listed still leads")
            << QStringList{"Alpha", "Beta"} << byName << QStringList{"Gone", "Beta"} << true
            << QStringList{"Gone", "Beta", "Alpha"};
        QTest::newRow("compare after the favourites")
            << list << byFavorites << QStringList{"Beta"} << true
            << QStringList{"Beta", "Opened A", "Opened B", "Gamma", "Alpha"};
        QTest::newRow("a selection outside compare mode moves nothing")
            << list << byName << QStringList{"Beta"} << false << list;
    }

    void arranged()
    {
        QFETCH(QStringList, families);
        QFETCH(int, sortType);
        QFETCH(QStringList, selected);
        QFETCH(bool, compare);
        QFETCH(QStringList, expected);

        ListArrangement arrangement;
        arrangement.setSortType(FontSortType(sortType));
        // Selecting in row order matters, since compare mode leads with the families in the order
        // they were selected. A name repeated in a row would fail here, as the second call returns
        // false.
        for (const QString& family : selected)
            QVERIFY(arrangement.setSelected(family, true));
        arrangement.setCompareMode(compare);
        // The expected lists of the favourites rows depend on these two names.
        const QStringList favorites = {"Gamma", "Opened A"};
        // For the favourites row the first callback gives Gamma, Opened A, Alpha, Beta, Opened B;
        // moving the opened fonts ahead without reordering either group gives Opened A, Opened B,
        // Gamma, Alpha, Beta.
        const QStringList result = arrangement.arranged(
            families, [&](const QStringList& names) { return favoritesFirst(names, favorites); },
            [](const QString& family) { return family.startsWith(QLatin1String("Opened")); });
        QCOMPARE(result, expected);
    }

    void compareModeSpansEveryCategory()
    {
        ListArrangement arrangement;
        arrangement.setCategory(FontCategory::serif);
        arrangement.setSelected(QStringLiteral("Alpha"), true);
        QCOMPARE(arrangement.listedCategory(), std::optional(FontCategory::serif));
        QVERIFY(arrangement.kept().isEmpty());

        arrangement.setCompareMode(true);
        // Compare mode lifts the category filter but leaves the chosen category stored, so it
        // applies again afterwards.
        QCOMPARE(arrangement.listedCategory(), std::nullopt);
        QCOMPARE(arrangement.kept(), QStringList{"Alpha"});
        QCOMPARE(arrangement.category(), FontCategory::serif);

        // Clearing the selection also ends compare mode.
        arrangement.clearSelection();
        QVERIFY(!arrangement.isCompareMode());
        QVERIFY(arrangement.selected().isEmpty());
        QCOMPARE(arrangement.listedCategory(), std::optional(FontCategory::serif));
    }

    void selectionChangesOnlyOnce()
    {
        // setSelected returns whether the selection changed, so repeating a select or a deselect
        // gives false.
        ListArrangement arrangement;
        QVERIFY(arrangement.setSelected(QStringLiteral("Alpha"), true));
        QVERIFY(!arrangement.setSelected(QStringLiteral("Alpha"), true));
        QVERIFY(arrangement.setSelected(QStringLiteral("Beta"), true));
        QVERIFY(arrangement.setSelected(QStringLiteral("Alpha"), false));
        QVERIFY(!arrangement.setSelected(QStringLiteral("Alpha"), false));
        QCOMPARE(arrangement.selected(), QStringList{"Beta"});
        QVERIFY(arrangement.isSelected(QStringLiteral("Beta")));
    }
};

GLYPHORA_TEST_MAIN(TestListArrangement)
#include "tst_list_arrangement.moc"
