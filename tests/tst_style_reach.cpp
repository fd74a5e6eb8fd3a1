/*
 * Checks which families StyleReach::near() picks for a displayed list and the families on screen,
 * and in which order. near_data() builds each expected list from the StyleReach constants or from
 * plain numbers, and near() compares it whole, so order counts as much as membership. The call is
 * then repeated with a start position passed in and out, which must change neither the result nor
 * the position written back.
 */
#include "core/style_reach.h"
#include "test_main.h"

namespace {

// "F0000", "F0001", ...: families in grid order.
QStringList families(int first, int count)
{
    QStringList list;
    for (int i = first; i < first + count; ++i)
        list << QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0'));
    return list;
}

} // namespace

class TestStyleReach : public QObject {
    Q_OBJECT
private slots:
    void near_data()
    {
        QTest::addColumn<int>("listed");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("expected");

        constexpr int screen = StyleReach::minimumScreen;
        constexpr int around = StyleReach::screensAround * screen;
        QTest::newRow("empty list") << 0 << QStringList() << QStringList();
        QTest::newRow("small list, nothing on screen yet: all of it")
            << 30 << QStringList() << families(0, 30);
        QTest::newRow("nothing on screen yet: the top as the screen, and below it")
            << 5000 << QStringList() << families(0, screen + around);
        // The + binds tighter than <<, so the families above join the same expected list instead
        // of filling a further column: F0999 follows the last family below, then F0998.
        QTest::newRow("a screen far down: it, below it, then above it, nearest first")
            << 5000 << families(1000, 12) << families(1000, 12 + around) + [&] {
                   QStringList above = families(1000 - around, around);
                   std::reverse(above.begin(), above.end());
                   return above;
               }();
        QTest::newRow("the end of the list") << 300 << families(288, 12) << [&] {
            QStringList expected = families(288, 12);
            QStringList above = families(288 - around, around);
            std::reverse(above.begin(), above.end());
            return expected + above;
        }();
        // Here the 200 families on screen set the reach, 2 * 200 = 400 each way: F1000 to F1599,
        // then F0999 down to F0600.
        QTest::newRow("a screen larger than the least one reaches further")
            << 5000 << families(1000, 200) << [&] {
                   QStringList expected = families(1000, 200 + 2 * 200);
                   QStringList above = families(1000 - 400, 400);
                   std::reverse(above.begin(), above.end());
                   return expected + above;
               }();
        QTest::newRow("families on screen no longer listed: the top")
            << 5000 << QStringList{"Gone", "Also gone"} << families(0, screen + around);
    }
    void near()
    {
        QFETCH(int, listed);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, expected);
        const QStringList displayed = families(0, listed);
        QCOMPARE(StyleReach::near(displayed, visible), expected);
        // Looked for from where the screen was before, wherever that was, the answer is the same, and the
        // place is kept for the next time.
        const qsizetype at = visible.isEmpty() ? -1 : displayed.indexOf(visible.first());
        for (const qsizetype before : {qsizetype(-1), qsizetype(0), at, qsizetype(listed / 2),
                                       qsizetype(listed - 1), qsizetype(listed + 50)}) {
            // A fresh copy for each start, since near() writes through the pointer. With 5000
            // listed and F1000 first on screen, the starts -1, 0, 1000, 2500, 4999 and 5050 must
            // all end at 1000.
            qsizetype firstAt = before;
            QCOMPARE(StyleReach::near(displayed, visible, &firstAt), expected);
            QCOMPARE(firstAt, at);
        }
    }
};

GLYPHORA_TEST_MAIN(TestStyleReach)
#include "tst_style_reach.moc"
