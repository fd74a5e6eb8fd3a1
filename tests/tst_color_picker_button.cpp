/*
 * Exercises the button that shows a colour's notation, copies it and opens the picker pop-up,
 * mostly inside a fixture that plays the owner. A press on the swatch opens the pop-up; a colour
 * picked there comes out of the button's colorChanged, and the fixture hands it back through
 * setColor. The tests then compare the button's texts, the clipboard and the signal count. The
 * picker is gone once the pop-up has closed, so a helper that reaches into it must run after the
 * swatch was pressed.
 */
#include "test_main.h"

#include "ui/color/color_notation.h"
#include "ui/color/color_picker.h"
#include "ui/color/color_picker_button.h"
#include "ui/color/color_picker_popup.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {
// A window holding one button whose owner stores every reported colour and hands it back, as the
// workspace does.
struct Fixture {
    QWidget window;
    // Owned by window as its child, so it goes away with the fixture and needs no delete here.
    ColorPickerButton* button;

    explicit Fixture(QRgb color)
    {
        window.resize(600, 700);
        auto* layout = new QVBoxLayout(&window);
        button = new ColorPickerButton(QStringLiteral("Text Color"), &window);
        layout->addWidget(button);
        // Keeps the button at the top, which leaves room beneath it for the pop-up.
        layout->addStretch();
        button->setColor(color);
        // A colour handed back must not be reported again; the signal counts checked further down
        // would grow otherwise.
        QObject::connect(button, &ColorPickerButton::colorChanged, button, &ColorPickerButton::setColor);
        window.show();
    }

    void choose(ColorFormat format)
    {
        auto* formats = button->findChild<QComboBox*>(QStringLiteral("formatBox"));
        // Looked up by label, so callers don't depend on the order of the entries. An unknown
        // label would give -1 and leave the box without a selection.
        formats->setCurrentIndex(formats->findText(ColorNotation::label(format)));
    }

    // Sends a press with no release and asks for the picker at once, so the result is null unless
    // the press itself opened it.
    ColorPickerPopup* pressSwatch()
    {
        QTest::mousePress(button->findChild<QWidget*>(QStringLiteral("swatch")), Qt::LeftButton, {},
                          {25, 25});
        return button->picker();
    }

    // Call it only while the pop-up is open, since picker() is null after closing.
    QWidget* square() const
    {
        return button->picker()->findChild<QWidget*>(QStringLiteral("saturationValueSquare"));
    }
};
} // namespace

class TestColorPickerButton final : public QObject {
    Q_OBJECT
private slots:
    void newButtonStartsAtRgb();
    void copiesTheNotationWithoutSpaces();
    void transparentColorShowsAlphaInHexOnly();
    void hexFollowsAColorPickedWhileHexIsChosen();
    void pressOnSwatchOpensPickerAtCurrentColor();
    void keysAndScreenReadersOpenThePicker_data();
    void keysAndScreenReadersOpenThePicker();
    void notationBoxIsAButtonNamedByItsNotation();
    void closingKeepsTheLastReportedColor_data();
    void closingKeepsTheLastReportedColor();
    void clickInsideKeepsPickerOpen();
};

void TestColorPickerButton::newButtonStartsAtRgb()
{
    ColorPickerButton first(QStringLiteral("Text Color"));
    first.findChild<QComboBox*>(QStringLiteral("formatBox"))->setCurrentIndex(3);
    QCOMPARE(first.format(), ColorFormat::hex);

    // The notation is each button's own: a button made anew starts at RGB again.
    ColorPickerButton second(QStringLiteral("Text Color"));
    second.setColor(0xFF0000FF);
    QCOMPARE(second.format(), ColorFormat::rgb);
    QCOMPARE(second.findChild<QComboBox*>(QStringLiteral("formatBox"))->currentText(), QStringLiteral("RGB"));
    QCOMPARE(second.notationText(), QStringLiteral("R: 0, G: 0, B: 255"));
    QCOMPARE(second.hexText(), QStringLiteral("#FF0000FF"));
}

void TestColorPickerButton::copiesTheNotationWithoutSpaces()
{
    Fixture fixture(0xFFFF0000);
    fixture.choose(ColorFormat::hsl);
    // Emptied first, so that text left by an earlier test cannot satisfy the comparison.
    QGuiApplication::clipboard()->clear();

    QTest::mouseClick(fixture.button->findChild<QWidget*>(QStringLiteral("notationBox")), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("H:0°,S:100%,L:50%"));
    auto* copied = fixture.button->findChild<QWidget*>(QStringLiteral("copiedConfirmation"));
    QVERIFY(copied->isVisible());
    QVERIFY(fixture.button->isCopyConfirmationShown());
    // The confirmation hides on its own; the macro runs the event loop until it does, for at most
    // three seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!copied->isVisible(), 3000);
}

void TestColorPickerButton::transparentColorShowsAlphaInHexOnly()
{
    Fixture fixture(0x00FFFFFF);
    QCOMPARE(fixture.button->notationText(), QStringLiteral("R: 255, G: 255, B: 255"));
    fixture.choose(ColorFormat::hex);
    QCOMPARE(fixture.button->notationText(), QStringLiteral("#00FFFFFF"));
}

void TestColorPickerButton::hexFollowsAColorPickedWhileHexIsChosen()
{
    Fixture fixture(0xFF000000);
    fixture.choose(ColorFormat::hex);
    QCOMPARE(fixture.button->notationText(), QStringLiteral("#FF000000"));
    QSignalSpy spy(fixture.button, &ColorPickerButton::colorChanged);

    QVERIFY(fixture.pressSwatch());
    // Near the upper right corner, where colours are bright and saturated, so the result differs
    // from the black start.
    QTest::mouseClick(fixture.square(), Qt::LeftButton, {}, {280, 20});
    // A click is a press and a release, yet it counts as one report.
    QCOMPARE(spy.count(), 1);
    const auto picked = spy.last().at(0).value<QRgb>();
    QVERIFY(picked != 0xFF000000);
    QCOMPARE(fixture.button->hexText(), ColorNotation::hexText(picked));
    QCOMPARE(fixture.button->notationText(), ColorNotation::hexText(picked));
}

void TestColorPickerButton::pressOnSwatchOpensPickerAtCurrentColor()
{
    Fixture fixture(0xCC336699);
    ColorPickerPopup* popup = fixture.pressSwatch();
    // Opened on the press itself, without waiting for a release.
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->picker()->color(), QRgb(0xCC336699));
    // Below the button's whole block.
    QVERIFY(popup->geometry().top() >= fixture.button->mapToGlobal(QPoint(0, fixture.button->height())).y());

    // The open picker keeps its own colour when the owner changes the button underneath.
    fixture.button->setColor(0xFF00FF00);
    QCOMPARE(popup->picker()->color(), QRgb(0xCC336699));
}

void TestColorPickerButton::keysAndScreenReadersOpenThePicker_data()
{
    // A key to press on the focused swatch, or none for a screen reader's press action.
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("screen reader") << 0;
}

void TestColorPickerButton::keysAndScreenReadersOpenThePicker()
{
    QFETCH(int, key);
    Fixture fixture(0xCC336699);
    auto* swatch = fixture.button->findChild<QWidget*>(QStringLiteral("swatch"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(swatch);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Text Color"));
    QVERIFY(swatch->focusPolicy() & Qt::TabFocus);

    if (key)
        QTest::keyClick(swatch, Qt::Key(key));
    else
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Both routes must have opened the pop-up by the time they return, as nothing waits in
    // between.
    ColorPickerPopup* popup = fixture.button->picker();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->picker()->color(), QRgb(0xCC336699));
}

void TestColorPickerButton::notationBoxIsAButtonNamedByItsNotation()
{
    Fixture fixture(0xFF00FF00);
    auto* box = fixture.button->findChild<QWidget*>(QStringLiteral("notationBox"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("R: 0, G: 255, B: 0"));
    fixture.choose(ColorFormat::hex);
    // The interface was obtained before the change, so its name has to follow the notation and not
    // stay as it was first read.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("#FF00FF00"));

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#FF00FF00"));
    QVERIFY(fixture.button->isCopyConfirmationShown());
}

void TestColorPickerButton::closingKeepsTheLastReportedColor_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("close button") << true;
    QTest::newRow("click outside") << false;
}

void TestColorPickerButton::closingKeepsTheLastReportedColor()
{
    QFETCH(bool, byButton);
    Fixture fixture(0xFF000000);
    // QPointer turns null when the pop-up is destroyed, which is how the wait below learns that
    // closing also deletes it.
    QPointer<ColorPickerPopup> popup = fixture.pressSwatch();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QSignalSpy spy(fixture.button, &ColorPickerButton::colorChanged);
    QTest::mousePress(fixture.square(), Qt::LeftButton, {}, {100, 100});
    QTest::mouseMove(fixture.square(), {200, 50});
    QTest::mouseRelease(fixture.square(), Qt::LeftButton, {}, {200, 50});
    // One report for the press and one for the move; the release at the same point adds none.
    QCOMPARE(spy.count(), 2);
    const auto last = spy.last().at(0).value<QRgb>();

    if (byButton) {
        QTest::mouseClick(popup->findChild<QWidget*>(QStringLiteral("closePickerButton")), Qt::LeftButton);
    } else {
        // Through the window system, as a real click outside the pop-up arrives.
        QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, QPoint(-20, -20));
    }
    // Deletion may come only after further events are processed, hence the retrying check.
    QTRY_VERIFY(popup.isNull());
    // Still 2: closing neither reports a colour of its own nor takes the last one back.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(fixture.button->color(), last);
    QVERIFY(!fixture.button->picker());
}

void TestColorPickerButton::clickInsideKeepsPickerOpen()
{
    Fixture fixture(0xFF000000);
    ColorPickerPopup* popup = fixture.pressSwatch();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(fixture.square(), Qt::LeftButton, {}, {150, 150});
    // Gives a close that was queued by the clicks a chance to run before the checks.
    QCoreApplication::processEvents();
    // Checked before popup is used: had the pop-up closed, the plain pointer could refer to a
    // deleted object, and the macro leaves the test on failure.
    QVERIFY(fixture.button->picker());
    QVERIFY(popup->isVisible());
}

GLYPHORA_TEST_MAIN(TestColorPickerButton)
#include "tst_color_picker_button.moc"
