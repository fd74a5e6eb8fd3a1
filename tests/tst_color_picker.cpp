/*
 * Drives the colour picker the way a user or a screen reader would and checks both what it reports
 * and what it then holds. The widget tests build a picker from a colour, reach its parts by object
 * name, act on them by mouse, key or accessibility interface and, where reports matter, watch
 * colorChanged through a signal spy. Tables pair an action with the figure it should move, which a
 * small helper reads out of the resulting colour. The placement of the pop-up is tested as plain
 * geometry, with no window shown.
 */
#include "test_main.h"

#include "ui/color/color_notation.h"
#include "ui/color/color_picker.h"
#include "ui/color/color_picker_popup.h"

#include <QAccessible>
#include <QComboBox>
#include <QSignalSpy>

namespace {
// Which figure of the colour a key is expected to move.
enum class Figure { saturation, value, hue, alpha };

// Gives the figure as a double so that one test body can serve every row. The units differ:
// saturation runs from 0 to 1, hue is in degrees and alpha runs from 0 to 255, so expected values
// and tolerances must use the unit of their figure.
double figure(QRgb color, Figure which)
{
    switch (which) {
    case Figure::saturation:
        return ColorNotation::hsvSaturation(color);
    case Figure::value:
        return ColorNotation::hsvValue(color);
    case Figure::hue:
        return ColorNotation::hue(color);
    case Figure::alpha:
        return qAlpha(color);
    }
    return 0;
}

QList<QRgb> reported(const QSignalSpy& spy)
{
    QList<QRgb> colors;
    for (const QList<QVariant>& arguments : spy)
        colors.append(arguments.at(0).value<QRgb>());
    return colors;
}
} // namespace

// Lets Figure travel through QVariant as a table column. The macro specializes a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Figure)

class TestColorPicker final : public QObject {
    Q_OBJECT
private slots:
    void startsAtTheGivenColor_data();
    void startsAtTheGivenColor();
    void dragReportsEveryStep_data();
    void dragReportsEveryStep();
    void arrowKeysMoveTheParts_data();
    void arrowKeysMoveTheParts();
    void screenReaderReadsAndSetsTheParts_data();
    void screenReaderReadsAndSetsTheParts();
    void squareTellsBothFiguresToScreenReaders();
    void readoutFollowsItsOwnNotation();
    void popupPlacementStaysInsideTheWindow_data();
    void popupPlacementStaysInsideTheWindow();
};

void TestColorPicker::startsAtTheGivenColor_data()
{
    QTest::addColumn<QRgb>("color");
    QTest::newRow("half-transparent colour") << QRgb(0x80123456);
    // Greys have no hue of their own; the picker must not turn them into anything else.
    QTest::newRow("grey") << QRgb(0xFF7F7F7F);
    QTest::newRow("transparent black") << QRgb(0x00000000);
}

void TestColorPicker::startsAtTheGivenColor()
{
    QFETCH(QRgb, color);
    ColorPicker picker(color);
    QSignalSpy spy(&picker, &ColorPicker::colorChanged);
    // The comparison is bit for bit: no conversion on the way may shift a channel by one or drop
    // the alpha.
    QCOMPARE(picker.color(), color);
    QVERIFY(picker.readout().startsWith(ColorNotation::text(color, ColorFormat::rgb)));
    QCOMPARE(spy.count(), 0);
}

void TestColorPicker::dragReportsEveryStep_data()
{
    QTest::addColumn<QString>("part");
    // Points are in the part's own coordinates: the first is pressed, the others are moves. The
    // slider paths keep y at 10 and change x alone.
    QTest::addColumn<QList<QPoint>>("path");
    QTest::newRow("square") << QStringLiteral("saturationValueSquare")
                            << QList<QPoint>{{150, 150}, {180, 120}, {220, 90}, {260, 40}};
    QTest::newRow("hue slider") << QStringLiteral("hueSlider")
                                << QList<QPoint>{{20, 10}, {60, 10}, {120, 10}, {200, 10}};
    QTest::newRow("opacity slider") << QStringLiteral("opacitySlider")
                                    << QList<QPoint>{{200, 10}, {150, 10}, {100, 10}, {40, 10}};
}

void TestColorPicker::dragReportsEveryStep()
{
    QFETCH(QString, part);
    QFETCH(QList<QPoint>, path);
    ColorPicker picker(0xFF3366CC);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto* target = picker.findChild<QWidget*>(part);
    QVERIFY(target);
    QSignalSpy spy(&picker, &ColorPicker::colorChanged);

    // The press counts as a step: four points must give four reports, one from the press and three
    // from the moves.
    QTest::mousePress(target, Qt::LeftButton, {}, path.first());
    for (qsizetype i = 1; i < path.size(); ++i)
        QTest::mouseMove(target, path.at(i));
    // Every point of the drag was reported before the button came up, each a new colour.
    const QList<QRgb> colors = reported(spy);
    QCOMPARE(colors.size(), path.size());
    for (qsizetype i = 1; i < colors.size(); ++i)
        QVERIFY(colors.at(i) != colors.at(i - 1));
    QTest::mouseRelease(target, Qt::LeftButton, {}, path.last());
    // The release comes at the last point again, so it must leave the colour as the final move set
    // it.
    QCOMPARE(picker.color(), colors.last());
}

void TestColorPicker::arrowKeysMoveTheParts_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("key");
    QTest::addColumn<Figure>("moved");
    QTest::addColumn<int>("direction");
    QTest::newRow("square right: more saturated")
        << "saturationValueSquare" << int(Qt::Key_Right) << Figure::saturation << 1;
    QTest::newRow("square down: darker")
        << "saturationValueSquare" << int(Qt::Key_Down) << Figure::value << -1;
    QTest::newRow("hue right") << "hueSlider" << int(Qt::Key_Right) << Figure::hue << 1;
    QTest::newRow("opacity left") << "opacitySlider" << int(Qt::Key_Left) << Figure::alpha << -1;
}

void TestColorPicker::arrowKeysMoveTheParts()
{
    QFETCH(QString, part);
    QFETCH(int, key);
    QFETCH(Figure, moved);
    QFETCH(int, direction);
    // A start well inside each range leaves room to move either way; at full saturation, for
    // instance, Key_Right would have nothing to raise.
    const QRgb start = QColor::fromHsv(200, 128, 128, 200).rgba();
    ColorPicker picker(start);
    auto* target = picker.findChild<QWidget*>(part);
    QVERIFY(target);
    QSignalSpy spy(&picker, &ColorPicker::colorChanged);

    QTest::keyClick(target, Qt::Key(key), Qt::ShiftModifier);
    QCOMPARE(spy.count(), 1);
    const double change = figure(picker.color(), moved) - figure(start, moved);
    // Only the sign is checked: a darker result gives a negative change, which times -1 is
    // positive. No change gives 0 and fails as well.
    QVERIFY2(change * direction > 0, qPrintable(ColorNotation::hexText(picker.color())));
}

void TestColorPicker::screenReaderReadsAndSetsTheParts_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("setTo");
    QTest::addColumn<Figure>("moved");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    // The start colour is hue 200, saturation and value 128 of 255, alpha 200.
    QTest::newRow("hue in degrees") << "hueSlider"
                                    << "Hue" << 200 << 360 << 90 << Figure::hue << 90.0 << 1.0;
    QTest::newRow("opacity in steps of 255") << "opacitySlider"
                                             << "Opacity" << 200 << 255 << 51 << Figure::alpha << 51.0 << 0.0;
    // The start is 128 / 255 = 50.2 %, read as 50. The 80 is per cent on the interface but 0.8 in
    // the helper's unit.
    QTest::newRow("square: saturation in per cent")
        << "saturationValueSquare"
        << "Saturation and Brightness" << 50 << 100 << 80 << Figure::saturation << 0.8 << 0.01;
}

void TestColorPicker::screenReaderReadsAndSetsTheParts()
{
    QFETCH(QString, part);
    QFETCH(QString, name);
    QFETCH(int, value);
    QFETCH(int, maximum);
    QFETCH(int, setTo);
    QFETCH(Figure, moved);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    ColorPicker picker(QColor::fromHsv(200, 128, 128, 200).rgba());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(picker.findChild<QWidget*>(part));
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Slider);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QAccessibleValueInterface* slider = iface->valueInterface();
    QVERIFY(slider);
    QCOMPARE(slider->currentValue().toInt(), value);
    QCOMPARE(slider->minimumValue().toInt(), 0);
    QCOMPARE(slider->maximumValue().toInt(), maximum);

    // Setting the value is a change of the user's, reported once; the interface then reads it back.
    QSignalSpy spy(&picker, &ColorPicker::colorChanged);
    slider->setCurrentValue(setTo);
    QCOMPARE(spy.count(), 1);
    QVERIFY2(qAbs(figure(picker.color(), moved) - expected) <= tolerance,
             qPrintable(ColorNotation::hexText(picker.color())));
    // Here the match is exact: what was set must read back as the same whole number, even if the
    // channels only come close to it.
    QCOMPARE(slider->currentValue().toInt(), setTo);
}

void TestColorPicker::squareTellsBothFiguresToScreenReaders()
{
    ColorPicker picker(QColor::fromHsvF(0.5f, 0.25f, 0.75f).rgba());
    auto* square = picker.findChild<QWidget*>(QStringLiteral("saturationValueSquare"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(square);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Saturation 25%, Brightness 75%"));
    // Shift+Up raises brightness by ten points, 75 to 85, and must leave saturation alone. The
    // interface obtained earlier has to give the new text.
    QTest::keyClick(square, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Saturation 25%, Brightness 85%"));
}

void TestColorPicker::readoutFollowsItsOwnNotation()
{
    ColorPicker picker(0xFFFF0000);
    auto* format = picker.findChild<QComboBox*>(QStringLiteral("readoutFormat"));
    QVERIFY(format);
    QCOMPARE(format->currentText(), QStringLiteral("RGB"));
    QCOMPARE(picker.readout(), QStringLiteral("R: 255, G: 0, B: 0, A: 100%"));
    format->setCurrentIndex(2);
    QCOMPARE(picker.readout(), QStringLiteral("H: 0°, S: 100%, L: 50%, A: 100%"));
}

void TestColorPicker::popupPlacementStaysInsideTheWindow_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");
    const QRect window(100, 100, 800, 600);
    // Left edges line up and the pop-up starts right under the anchor: 200 + 80 = 280. Its bottom,
    // at 680, is still above the window's at 700.
    QTest::newRow("room below") << QRect(150, 200, 300, 80) << QSize(340, 400) << QPoint(150, 280);
    // The window ends at 100 + 800 = 900, so the left edge moves back to 900 - 340 = 560.
    QTest::newRow("past the right edge") << QRect(700, 200, 150, 80) << QSize(340, 400) << QPoint(560, 280);
    // Starting at 580 would end at 980, so the top moves up to 700 - 400 = 300, and the pop-up
    // covers the anchor.
    QTest::newRow("past the bottom") << QRect(150, 500, 300, 80) << QSize(340, 400) << QPoint(150, 300);
    // Pulling back from the far edges would give 0, 0; the window's top left corner wins.
    QTest::newRow("larger than the window")
        << QRect(150, 500, 300, 80) << QSize(900, 700) << QPoint(100, 100);
}

void TestColorPicker::popupPlacementStaysInsideTheWindow()
{
    QFETCH(QRect, anchor);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    QCOMPARE(ColorPickerPopup::placement(anchor, size, QRect(100, 100, 800, 600)), expected);
}

GLYPHORA_TEST_MAIN(TestColorPicker)
#include "tst_color_picker.moc"
