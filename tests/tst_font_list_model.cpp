/*
 * Gives a FontListModel one list of families, then another, and counts how the change reaches its
 * listeners: as inserted and removed rows or as one model reset. Each data row holds both lists
 * and the expected counts. Afterwards the families, the row lookup, the item data and the
 * selection must agree with the second list, whichever way was taken.
 */
#include "test_main.h"
#include "ui/grid/font_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

// The grid's list of families: how a new list reaches the view.
class TestFontListModel : public QObject {
    Q_OBJECT
private slots:
    // A few families in or out, the rest in the same order, come as rows inserted and removed, so the view
    // keeps its place; anything else is a new list.
    void aNewListChangesRowsOrResets_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // Where a reset is expected both row counts are 0, since the model must announce a change
        // one way or the other, not both.
        QTest::addColumn<bool>("reset");
        QTest::addColumn<int>("inserted"); // rows
        QTest::addColumn<int>("removed");

        const QStringList abcd{"A", "B", "C", "D"};
        QTest::newRow("one added in the middle")
            << abcd << QStringList{"A", "B", "X", "C", "D"} << false << 1 << 0;
        QTest::newRow("added first and last")
            << abcd << QStringList{"X", "A", "B", "C", "D", "Y"} << false << 2 << 0;
        QTest::newRow("one removed") << abcd << QStringList{"A", "C", "D"} << false << 0 << 1;
        QTest::newRow("a run removed") << abcd << QStringList{"A", "D"} << false << 0 << 2;
        // A replacement is no change of data in place: B goes out and X comes in, one row each.
        QTest::newRow("one replaced in place") << abcd << QStringList{"A", "X", "C", "D"} << false << 1 << 1;
        QTest::newRow("last removed, two added")
            << abcd << QStringList{"A", "B", "C", "X", "Y"} << false << 2 << 1;
        QTest::newRow("all replaced") << abcd << QStringList{"W", "X", "Y", "Z"} << false << 4 << 4;
        QTest::newRow("a new order") << abcd << QStringList{"B", "A", "C", "D"} << true << 0 << 0;
        // Going from or to an empty list is a reset, though the order of the families is not
        // disturbed.
        QTest::newRow("the first list") << QStringList() << abcd << true << 0 << 0;
        QTest::newRow("emptied") << abcd << QStringList() << true << 0 << 0;
        // F000 to F099 lose every odd number, which makes 50 separate gaps. The order is kept, yet
        // so many scattered changes are expected as a reset.
        QStringList many;
        QStringList everyOther;
        for (int i = 0; i < 100; ++i) {
            many.append(QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0')));
            if (i % 2 == 0)
                everyOther.append(many.last());
        }
        QTest::newRow("changes all over") << many << everyOther << true << 0 << 0;
    }
    void aNewListChangesRowsOrResets()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, reset);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        FontListModel model;
        // Attached before the first list, so it checks the model's indexes and signals during both
        // calls and reports a broken one as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Fills the model before the listeners below are connected, so this first change is not
        // counted.
        model.setList(before, {"A"}, false);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // Rows are counted, not signals: both ends belong to the range, so a removal from 1 to 2
        // adds 2.
        int insertedRows = 0;
        int removedRows = 0;
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex&, int first, int last) { insertedRows += last - first + 1; });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex&, int first, int last) { removedRows += last - first + 1; });
        model.setList(after, {"A"}, false);
        QCOMPARE(model.families(), after);
        // The lookup by family has to follow shifted rows: with X inserted at row 2, C moves from
        // 2 to 3.
        for (int row = 0; row < after.size(); ++row) {
            QCOMPARE(model.rowOf(after[row]), row);
            QCOMPARE(model.data(model.index(row), FontListModel::FamilyRole).toString(), after[row]);
        }
        // A family that left the list must not keep its old row in the lookup.
        for (const QString& family : before) {
            if (!after.contains(family))
                QCOMPARE(model.rowOf(family), -1);
        }
        QCOMPARE(resets.count(), reset ? 1 : 0);
        QCOMPARE(insertedRows, inserted);
        QCOMPARE(removedRows, removed);
        // The selection of A has to survive both row changes and resets; some of the second lists
        // do not hold A.
        if (after.contains("A"))
            QVERIFY(model.isSelected(model.rowOf("A")));
    }
};

GLYPHORA_TEST_MAIN(TestFontListModel)
#include "tst_font_list_model.moc"
