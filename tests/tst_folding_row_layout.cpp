/*
 * Builds bars of plain widgets with known sizes, hands them to a FoldingRowLayout and compares
 * where it puts them with positions worked out by hand. A control goes in with the space before
 * it, whether it starts a group and, optionally, whether it is trailing, which pushes it to the
 * right end of its row. A group stays whole: when the width runs out, it moves down as one. The
 * bars are never shown; setGeometry places the controls, so rowCount and the geometries are read
 * after it.
 */
#include "test_main.h"

#include "ui/filter/folding_row_layout.h"

#include <QWidget>

#include <algorithm>

namespace {
// A control of a fixed size, as the filter bar's buttons are.
QWidget* control(QWidget* parent, int width, int height = 20)
{
    // The parent owns the widget, so the bar on a test's stack deletes it.
    auto* widget = new QWidget(parent);
    widget->setFixedSize(width, height);
    return widget;
}

// A control that asks for more width than it needs, as the search field does.
class Field final : public QWidget {
public:
    // The gap between this minimum of 60 and the hint of 120 is the width the layout can take from
    // the field before it has to fold.
    explicit Field(QWidget* parent) : QWidget(parent) { setMinimumSize(60, 20); }
    QSize sizeHint() const override { return {120, 20}; }
};
} // namespace

class TestFoldingRowLayout final : public QObject {
    Q_OBJECT
private slots:
    void foldsGroupByGroup_data();
    void foldsGroupByGroup();
    void hiddenControlsTakeNoRoom();
    void minimumIsTheWidestGroup();
    void aFieldGivesUpWidthBeforeTheRowFolds_data();
    void aFieldGivesUpWidthBeforeTheRowFolds();
};

void TestFoldingRowLayout::foldsGroupByGroup_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<QRect>>("places");
    // Groups: [a 100, b 50] | 20, [c 80] | 10, trailing [d 60 | 5, e 40 (height 30)]; margins 10, rows 8
    // apart. One row needs 10 + 150 + 20 + 80 + 10 + 105 + 10 = 385.
    QTest::newRow("all on one row, trailing at the right end")
        << 500 << 1
        << QList<QRect>{
               {10, 15, 100, 20}, {110, 15, 50, 20}, {180, 15, 80, 20}, {385, 15, 60, 20}, {450, 10, 40, 30}};
    QTest::newRow("just wide enough")
        << 385 << 1
        << QList<QRect>{
               {10, 15, 100, 20}, {110, 15, 50, 20}, {180, 15, 80, 20}, {270, 15, 60, 20}, {335, 10, 40, 30}};
    // The first row now holds only 20-pixel controls, so they sit at y 10 instead of 15. The
    // folded group starts at y 10 + 20 + 8 = 38 and ends at the right margin: e at 384 - 10 - 40 =
    // 334, d at 334 - 5 - 60 = 269.
    QTest::newRow("one short: the trailing group folds, its spacing dropped")
        << 384 << 2
        << QList<QRect>{
               {10, 10, 100, 20}, {110, 10, 50, 20}, {180, 10, 80, 20}, {269, 43, 60, 20}, {334, 38, 40, 30}};
    // Between the margins 180 pixels are left: the first group takes 150, and 20 + 80 more do not
    // fit. The last row starts at 38 + 20 + 8 = 66, and its 20-pixel control is centred in the 30
    // pixels, at 71.
    QTest::newRow("each group on its own row")
        << 200 << 3
        << QList<QRect>{
               {10, 10, 100, 20}, {110, 10, 50, 20}, {10, 38, 80, 20}, {85, 71, 60, 20}, {150, 66, 40, 30}};
}

void TestFoldingRowLayout::foldsGroupByGroup()
{
    QFETCH(int, width);
    QFETCH(int, rows);
    QFETCH(QList<QRect>, places);
    QWidget bar;
    auto* layout = new FoldingRowLayout(&bar);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setRowSpacing(8);
    const QList<QWidget*> controls{control(&bar, 100), control(&bar, 50), control(&bar, 80),
                                   control(&bar, 60), control(&bar, 40, 30)};
    layout->addControl(controls[0], 0, true);
    layout->addControl(controls[1], 0, false);
    layout->addControl(controls[2], 20, true);
    layout->addControl(controls[3], 10, true, true);
    layout->addControl(controls[4], 5, false, true);

    layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
    QCOMPARE(layout->rowCount(), rows);
    for (qsizetype i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry(), places[i]);
    // QRect::bottom() is top + height - 1, hence the extra 1 before the margin. At width 384 the
    // lowest bottom is 67, so the height is 67 + 1 + 10 = 78.
    const int last = std::max_element(places.begin(), places.end(), [](const QRect& a, const QRect& b) {
                         return a.bottom() < b.bottom();
                     })->bottom();
    QCOMPARE(layout->heightForWidth(width), last + 1 + 10);
}

void TestFoldingRowLayout::hiddenControlsTakeNoRoom()
{
    QWidget bar;
    auto* layout = new FoldingRowLayout(&bar);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* first = control(&bar, 100);
    QWidget* hidden = control(&bar, 500);
    QWidget* next = control(&bar, 50);
    layout->addControl(first, 0, true);
    // A hidden control that starts a group still starts it: the one after it may fold on its own.
    layout->addControl(hidden, 30, true);
    layout->addControl(next, 8, false);
    hidden->hide();
    // 158 is 100 + 8 + 50: neither the hidden control's 500 pixels nor the 30 before it count. The
    // bar itself is not shown, yet the other two keep their room, so it is the call to hide() that
    // matters.
    QCOMPARE(layout->sizeHint().width(), 158);
    layout->setGeometry(QRect(0, 0, 158, layout->heightForWidth(158)));
    QCOMPARE(layout->rowCount(), 1);
    QCOMPARE(next->geometry().left(), 108);
    layout->setGeometry(QRect(0, 0, 120, layout->heightForWidth(120)));
    QCOMPARE(layout->rowCount(), 2);
    // No row spacing was set, so the default of 8 applies: 20 + 8 = 28. The 8 before the control
    // is dropped at the start of a row, hence x 0.
    QCOMPARE(next->geometry().topLeft(), QPoint(0, 28));
}

void TestFoldingRowLayout::minimumIsTheWidestGroup()
{
    QWidget bar;
    auto* layout = new FoldingRowLayout(&bar);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->addControl(control(&bar, 100), 0, true);
    layout->addControl(control(&bar, 120), 8, false);
    layout->addControl(control(&bar, 200), 24, true);
    // 228 is 100 + 8 + 120, the wider of the two groups. The 24 before the second group plays no
    // part, as a group on its own row has no space before it.
    QCOMPARE(layout->minimumSize().width(), 16 + 228 + 16);
    QCOMPARE(layout->sizeHint().width(), 16 + 228 + 24 + 200 + 16);
    QVERIFY(layout->hasHeightForWidth());
    QCOMPARE(layout->heightForWidth(1000), 8 + 20 + 8);
    QCOMPARE(layout->heightForWidth(260), 8 + 20 + 8 + 20 + 8);
}

void TestFoldingRowLayout::aFieldGivesUpWidthBeforeTheRowFolds_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QRect>("field");
    // [a 100] | 20, trailing [field 120, at least 60]; margins 10. One row at the field's size hint needs
    // 260, at its minimum 200.
    QTest::newRow("room for the size hint") << 300 << 1 << QRect(170, 10, 120, 20);
    QTest::newRow("just room for the size hint") << 260 << 1 << QRect(130, 10, 120, 20);
    // One row at the size hint needs 260. The missing 30 come out of the field, 120 - 30 = 90, and
    // its left edge stays at 130.
    QTest::newRow("thirty short") << 230 << 1 << QRect(130, 10, 90, 20);
    QTest::newRow("the field at its minimum") << 200 << 1 << QRect(130, 10, 60, 20);
    QTest::newRow("one short: the field folds and takes its size hint again")
        << 199 << 2 << QRect(69, 38, 120, 20);
}

void TestFoldingRowLayout::aFieldGivesUpWidthBeforeTheRowFolds()
{
    QFETCH(int, width);
    QFETCH(int, rows);
    QFETCH(QRect, field);
    QWidget bar;
    auto* layout = new FoldingRowLayout(&bar);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setRowSpacing(8);
    QWidget* button = control(&bar, 100);
    auto* shrinking = new Field(&bar);
    layout->addControl(button, 0, true);
    layout->addControl(shrinking, 20, true, true);
    QCOMPARE(layout->sizeHint().width(), 260);
    // The field counts with its minimum of 60 here, so the button's 100 is the widest: 10 + 100 +
    // 10. Its size hint would give 140.
    QCOMPARE(layout->minimumSize().width(), 120);

    layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
    QCOMPARE(layout->rowCount(), rows);
    QCOMPARE(button->geometry(), QRect(10, 10, 100, 20));
    QCOMPARE(shrinking->geometry(), field);
}

GLYPHORA_TEST_MAIN(TestFoldingRowLayout)
#include "tst_folding_row_layout.moc"
