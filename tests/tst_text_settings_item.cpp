/*
 * Drives a TextSettingsItem widget from both sides and checks that it translates between the
 * owner's values and its controls. Owner data enters as a Values struct through the constructor or
 * setValues(), and the tests then read sliders, labels and fields found by object name. User edits
 * are simulated on those same child widgets, and signal spies count what the item reports back.
 * Two rules run through the cases: a user's change is reported, and a value set by the owner is
 * shown without being reported again. The edge cases cover rounding between steps, owner values
 * that arrive in the middle of an edit, and wording held to a length limit.
 */
#include "test_main.h"

#include "text/text_limit.h"
#include "ui/color/color_picker.h"
#include "ui/color/color_picker_button.h"
#include "ui/color/color_picker_popup.h"
#include "ui/settings/font_size_field.h"
#include "ui/settings/text_settings_item.h"
#include "ui/settings/value_slider.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

namespace {
// The defaults are the baseline the tests count from: ratio 0.05 is size step 3, weight 400 is
// weight step 3 and outline 0.0 is step 0. Both colours are opaque black. Changing a default
// shifts the expected values of tests that call this without arguments.
PreviewTextConfig config(double ratio = 0.05, int weight = 400, double outline = 0.0,
                         const QString& wording = QStringLiteral("Hello"))
{
    return PreviewTextConfig(wording, {0.5, 0.5}, ratio, weight, 0xFF000000, 0xFF000000, outline);
}

// Only the wording differs from the baseline, so a test built on this sees no size, weight or
// outline change mixed in.
PreviewTextConfig worded(const QString& wording)
{
    return config(0.05, 400, 0.0, wording);
}

// A field held to the length the cards draw, as the page gives it.
TextSettingsItem::Values limited(const QString& wording)
{
    return {.index = 0, .config = worded(wording), .maxWordingLength = TextLimit::maxLength};
}

// Leaves referenceWidth, maxWordingLength and contrast at their own defaults. Tests that depend on
// one of those set it on the returned struct or use limited() instead.
TextSettingsItem::Values values(const PreviewTextConfig& text, bool canDelete = true,
                                bool hasBackgroundImage = true)
{
    return {.index = 0, .config = text, .canDelete = canDelete, .hasBackgroundImage = hasBackgroundImage};
}

// Searches all descendants by object name and type, and findChild() gives null when no child
// matches both. The names passed here are therefore a contract with the widget: renaming a child
// there means renaming it here too.
template <typename T>
T* part(const QWidget& item, const char* name)
{
    return item.findChild<T*>(QLatin1String(name));
}
} // namespace

// Qt Test runs the private slots in declaration order and pairs a slot with the one of the same
// name ending in _data. The test body then runs once per row, fetching the columns by name, so
// column names and types must match the QFETCH lines.
class TestTextSettingsItem final : public QObject {
    Q_OBJECT
private slots:
    void headingIsOneBased();
    void fontSizeLabel_data();
    void fontSizeLabel();
    void fontSizeDragReportsEveryStep();
    void sizeFieldAndSliderAgree_data();
    void sizeFieldAndSliderAgree();
    void sizeFieldHiddenWithoutAWidth();
    void heaviestWeight();
    void weightStepReportsWeight_data();
    void weightStepReportsWeight();
    void outlineWidth_data();
    void outlineWidth();
    void centreButtonOnlyWithBackgroundImage_data();
    void centreButtonOnlyWithBackgroundImage();
    void deleteButtonOnlyWhenTextCanGo();
    void colorButtonsReportTheirColor_data();
    void colorButtonsReportTheirColor();
    void valuesFromTheOwnerAreNotReportedBack();
    void valueComingBackDoesNotMoveADraggedSlider();
    void typingReportsTheWholeWording();
    void emptiedFieldReportsEmptyWording();
    void wordingFromTheOwner_data();
    void wordingFromTheOwner();
    void otherWordingWhileTheFieldIsReporting();
    void pasteIsCutAtTheLimit_data();
    void pasteIsCutAtTheLimit();
    void typingAtTheLimitAddsNothing();
    void contrastLine_data();
    void contrastLine();
};

void TestTextSettingsItem::headingIsOneBased()
{
    // The index counts from zero while the heading counts from one, so index 2 must read "Text 3".
    TextSettingsItem::Values given = values(config());
    given.index = 2;
    TextSettingsItem item(given);
    QCOMPARE(part<QLabel>(item, "heading")->text(), QStringLiteral("Text 3"));
}

// Steps are whole percents starting at 2%: step = (ratio - 0.02) / 0.01. Ratio 0.11 gives step 9,
// and the largest, 0.5, gives step 48.
void TestTextSettingsItem::fontSizeLabel_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("label");
    QTest::newRow("smallest") << 0.02 << 0 << "2%";
    QTest::newRow("largest") << 0.5 << 48 << "50%";
    QTest::newRow("new text") << 0.05 << 3 << "5%";
    QTest::newRow("first initial text") << 0.11 << 9 << "11%";
}

void TestTextSettingsItem::fontSizeLabel()
{
    QFETCH(double, ratio);
    QFETCH(int, step);
    QFETCH(QString, label);
    TextSettingsItem item(values(config(ratio)));
    auto* slider = part<ValueSlider>(item, "fontSizeSlider");
    QCOMPARE(slider->value(), step);
    QCOMPARE(slider->valueText(), label);
}

// The value label is shown only while the thumb is held, and each step on the way is reported, not
// just the final one. Starting from step 3, the moves to 4, 5 and 9 are all real changes, so three
// signals are expected.
void TestTextSettingsItem::fontSizeDragReportsEveryStep()
{
    TextSettingsItem item(values(config(0.05)));
    item.show();
    auto* slider = part<ValueSlider>(item, "fontSizeSlider");
    QSignalSpy spy(&item, &TextSettingsItem::fontSizeRatioChanged);

    QVERIFY(!slider->isValueLabelShown());
    // setSliderDown() stands in for the mouse press and release around the moves, because that
    // pressed state is what brings the value label up and takes it away.
    slider->setSliderDown(true);
    for (int step : {4, 5, 9})
        slider->setValue(step);
    QVERIFY(slider->isValueLabelShown());
    QCOMPARE(slider->valueText(), QStringLiteral("11%"));
    slider->setSliderDown(false);
    QVERIFY(!slider->isValueLabelShown());

    QCOMPARE(spy.count(), 3);
    // Exact ratios, not 0.02 + 9 × 0.01 = 0.10999…
    QCOMPARE(spy.at(0).at(0).toDouble(), 0.06);
    QCOMPARE(spy.at(1).at(0).toDouble(), 0.07);
    QCOMPARE(spy.at(2).at(0).toDouble(), 0.11);
}

// Each row makes a round trip: a typed pixel size becomes ratio = pixels / width and the nearest
// slider step, then a slider step becomes pixels again. In each row sliderStep differs from
// typedStep, because setting a slider to the value it already has would emit nothing and the
// second report would be missing.
void TestTextSettingsItem::sizeFieldAndSliderAgree_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("hasImage");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("typedRatio");
    QTest::addColumn<int>("typedStep");
    QTest::addColumn<int>("sliderStep");
    QTest::addColumn<int>("sliderPixels");
    // Without an image the width is the card's; with one it is the image's own.
    QTest::newRow("small card") << 400.0 << false << "44" << 0.11 << 9 << 3 << 20;
    // 7 / 300 is about 0.0233, nearest to step 0 at 2%. Step 48 is half the width, so 150 pixels.
    QTest::newRow("tiny card, smallest step") << 300.0 << false << "7" << 7 / 300.0 << 0 << 48 << 150;
    // 72 / 1920 = 0.0375 lies 1.75 steps above 2% and rounds to step 2. Going back, step 9 is 0.11
    // × 1920 = 211.2, shown as 211 pixels.
    QTest::newRow("full HD image") << 1920.0 << true << "72" << 0.0375 << 2 << 9 << 211;
    // 640 is exactly half of 1280, the top of the range at step 48. Step 1 is 0.03 × 1280 = 38.4,
    // shown as 38.
    QTest::newRow("largest for the image") << 1280.0 << true << "640" << 0.5 << 48 << 1 << 38;
    // On a wide image one pixel is finer than one slider step: 81 / 4000 = 0.02025 is kept as the
    // ratio although the slider can only show step 0.
    QTest::newRow("large image, fine size") << 4000.0 << true << "81" << 0.02025 << 0 << 1 << 120;
}

// The size field and the slider show the same ratio, so an edit in one has to move the other. The
// typed ratio is reported as it is, not snapped to the slider's step, even after the owner has
// handed it back.
void TestTextSettingsItem::sizeFieldAndSliderAgree()
{
    QFETCH(double, width);
    QFETCH(bool, hasImage);
    QFETCH(QString, typed);
    QFETCH(double, typedRatio);
    QFETCH(int, typedStep);
    QFETCH(int, sliderStep);
    QFETCH(int, sliderPixels);

    TextSettingsItem::Values given = values(config(0.05), true, hasImage);
    given.referenceWidth = width;
    TextSettingsItem item(given);
    item.show();
    // The owner takes every reported size and hands it back, as the workspace does.
    QList<double> reported;
    // Calls setValues() while the item is still emitting its signal. The size checks below would
    // fail if taking the value back caused another report, for instance with the slider's rounded
    // ratio.
    connect(&item, &TextSettingsItem::fontSizeRatioChanged, &item, [&](double ratio) {
        reported.append(ratio);
        given.config = given.config.copyWith({.fontSizeRatio = ratio});
        item.setValues(given);
    });
    auto* field = part<FontSizeField>(item, "fontSizeField");
    auto* slider = part<ValueSlider>(item, "fontSizeSlider");
    QVERIFY(field->isVisible());
    QCOMPARE(field->value(), FontSizeField::pixels(0.05, width));

    // Selecting the old number first makes the typed digits replace it; otherwise they would be
    // added to the existing ones.
    field->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(field, typed);
    QVERIFY(reported.isEmpty()); // nothing while the digits are typed
    // Return commits the number, and this is the point where the single report is made.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.last(), typedRatio);
    QCOMPARE(slider->value(), typedStep);
    QCOMPARE(field->value(), FontSizeField::pixels(typedRatio, width));

    // Moves the slider after the typed size has come back from the owner, so the field must now
    // drop the typed number and follow the step.
    slider->setValue(sliderStep);
    QCOMPARE(reported.size(), 2);
    QCOMPARE(reported.last(), TextSettingsItem::fontSizeRatio(sliderStep));
    QCOMPARE(field->value(), sliderPixels);
    QCOMPARE(slider->value(), sliderStep);
}

// values() sets no reference width, and without one a ratio cannot be turned into pixels, so the
// field stays hidden.
void TestTextSettingsItem::sizeFieldHiddenWithoutAWidth()
{
    TextSettingsItem item(values(config(0.05)));
    item.show();
    QVERIFY(!part<FontSizeField>(item, "fontSizeField")->isVisible());
}

// Weights go from 100 to 900 in hundreds, step = weight / 100 - 1, so 900 is step 8. The value in
// the row is also drawn in the weight it names, which is why its font is checked.
void TestTextSettingsItem::heaviestWeight()
{
    TextSettingsItem item(values(config(0.05, 900)));
    auto* slider = part<ValueSlider>(item, "fontWeightSlider");
    QCOMPARE(slider->value(), 8);
    QCOMPARE(slider->valueText(), QStringLiteral("900"));
    auto* row = part<QLabel>(item, "fontWeightValue");
    QCOMPARE(row->text(), QStringLiteral("900"));
    QCOMPARE(row->font().weight(), QFont::Black);
}

// The actions are the ones a slider performs for keys, such as one step up or a jump to the end.
// Weight 400 is step 3, so one step up reports 500, and the jump to the maximum, step 8, reports
// 900.
void TestTextSettingsItem::weightStepReportsWeight_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("reported");
    QTest::newRow("step 3 to 4") << 400 << int(QAbstractSlider::SliderSingleStepAdd) << 500;
    QTest::newRow("step 1 to 0") << 200 << int(QAbstractSlider::SliderSingleStepSub) << 100;
    QTest::newRow("to the end") << 400 << int(QAbstractSlider::SliderToMaximum) << 900;
}

void TestTextSettingsItem::weightStepReportsWeight()
{
    QFETCH(int, weight);
    QFETCH(int, action);
    QFETCH(int, reported);
    TextSettingsItem item(values(config(0.05, weight)));
    QSignalSpy spy(&item, &TextSettingsItem::fontWeightChanged);
    part<ValueSlider>(item, "fontWeightSlider")->triggerAction(QAbstractSlider::SliderAction(action));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), reported);
}

// One step is a tenth: step = width × 10, so 2.0 is step 20 and 5.0 is step 50. A width between
// steps is rounded up at the half: 2.25 would be step 22.5 and becomes 23, and the row reads
// "2.3".
void TestTextSettingsItem::outlineWidth_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("step");
    QTest::newRow("none") << 0.0 << "0.0" << 0;
    QTest::newRow("second initial text") << 2.0 << "2.0" << 20;
    QTest::newRow("largest") << 5.0 << "5.0" << 50;
    QTest::newRow("between steps") << 2.25 << "2.3" << 23;
}

void TestTextSettingsItem::outlineWidth()
{
    QFETCH(double, width);
    QFETCH(QString, row);
    QFETCH(int, step);
    TextSettingsItem item(values(config(0.05, 400, width)));
    QCOMPARE(part<QLabel>(item, "outlineWidthValue")->text(), row);
    auto* slider = part<ValueSlider>(item, "outlineWidthSlider");
    QCOMPARE(slider->value(), step);

    QSignalSpy spy(&item, &TextSettingsItem::outlineWidthChanged);
    // Step 25 is not the starting step of a row, so this is a change in each of them and gives
    // exactly one report of 2.5.
    slider->setValue(25);
    QCOMPARE(slider->valueText(), QStringLiteral("2.5"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDouble(), 2.5);
}

void TestTextSettingsItem::centreButtonOnlyWithBackgroundImage_data()
{
    QTest::addColumn<bool>("hasBackgroundImage");
    QTest::newRow("image") << true;
    QTest::newRow("no image") << false;
}

void TestTextSettingsItem::centreButtonOnlyWithBackgroundImage()
{
    QFETCH(bool, hasBackgroundImage);
    TextSettingsItem item(values(config(), true, hasBackgroundImage));
    auto* centre = part<QAbstractButton>(item, "centerButton");
    // isVisibleTo() tells whether the button would show if the item were shown, so the item need
    // not be on screen. Plain isVisible() would be false for both rows.
    QCOMPARE(centre->isVisibleTo(&item), hasBackgroundImage);
    if (hasBackgroundImage) {
        QSignalSpy spy(&item, &TextSettingsItem::centerRequested);
        centre->click();
        QCOMPARE(spy.count(), 1);
    }
}

// Starts with deletion disallowed and then allows it through setValues(), so the button has to
// follow later updates and not only the values given at construction.
void TestTextSettingsItem::deleteButtonOnlyWhenTextCanGo()
{
    TextSettingsItem item(values(config(), false));
    auto* remove = part<QAbstractButton>(item, "deleteTextButton");
    QVERIFY(!remove->isVisibleTo(&item));

    item.setValues(values(config(), true));
    QVERIFY(remove->isVisibleTo(&item));
    QSignalSpy spy(&item, &TextSettingsItem::deleteRequested);
    remove->click();
    QCOMPARE(spy.count(), 1);
}

void TestTextSettingsItem::colorButtonsReportTheirColor_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("fill");
    QTest::newRow("text colour") << "fontColorButton" << true;
    QTest::newRow("outline colour") << "outlineColorButton" << false;
}

// Both colour buttons use the same kind of picker, so a click in one must reach its own signal and
// leave the other silent.
void TestTextSettingsItem::colorButtonsReportTheirColor()
{
    QFETCH(QString, button);
    QFETCH(bool, fill);
    TextSettingsItem item(values(config()));
    item.show();
    QSignalSpy fillSpy(&item, &TextSettingsItem::fontColorChanged);
    QSignalSpy outlineSpy(&item, &TextSettingsItem::outlineColorChanged);

    auto* colorButton = item.findChild<ColorPickerButton*>(button);
    // The popup has to be open before the click, which goes to a point inside the colour square
    // and chooses a colour there.
    colorButton->openPicker();
    QTest::mouseClick(colorButton->picker()->findChild<QWidget*>(QStringLiteral("saturationValueSquare")),
                      Qt::LeftButton, {}, {250, 50});
    QCOMPARE(fillSpy.count(), fill ? 1 : 0);
    QCOMPARE(outlineSpy.count(), fill ? 0 : 1);
    // The first at(0) picks the emission and the second its first argument. The reported colour
    // must equal the one the picker now holds.
    QCOMPARE((fill ? fillSpy : outlineSpy).at(0).at(0).value<QRgb>(),
             colorButton->picker()->picker()->color());
}

// Changes size, weight, outline and fill in one call. Setting a slider normally emits its change
// signal, so the item has to keep owner updates apart from user edits; otherwise owner and item
// could answer each other without end.
void TestTextSettingsItem::valuesFromTheOwnerAreNotReportedBack()
{
    TextSettingsItem item(values(config(0.05, 400, 0.0)));
    QSignalSpy size(&item, &TextSettingsItem::fontSizeRatioChanged);
    QSignalSpy weight(&item, &TextSettingsItem::fontWeightChanged);
    QSignalSpy outline(&item, &TextSettingsItem::outlineWidthChanged);
    QSignalSpy fill(&item, &TextSettingsItem::fontColorChanged);
    QSignalSpy wording(&item, &TextSettingsItem::textChanged);

    item.setValues(values(config(0.3, 700, 4.0).copyWith({.fontColor = 0xFFFF0000})));
    QCOMPARE(part<ValueSlider>(item, "fontSizeSlider")->valueText(), QStringLiteral("30%"));
    QCOMPARE(part<QLabel>(item, "fontWeightValue")->text(), QStringLiteral("700"));
    QCOMPARE(item.findChild<ColorPickerButton*>(QStringLiteral("fontColorButton"))->color(),
             QRgb(0xFFFF0000));
    // The wording did not change in this call, but its signal is counted too, so that refreshing
    // the other values cannot report the text.
    QCOMPARE(size.count() + weight.count() + outline.count() + fill.count() + wording.count(), 0);
}

// With the thumb held at step 20 (22%), an owner value of 6% would pull it back to step 4. The
// item must ignore that while the slider is down and follow the owner again after release: 22%
// leaves step 20, and 8% then moves it to step 6.
void TestTextSettingsItem::valueComingBackDoesNotMoveADraggedSlider()
{
    TextSettingsItem item(values(config(0.05)));
    auto* slider = part<ValueSlider>(item, "fontSizeSlider");
    slider->setSliderDown(true);
    slider->setValue(20);
    // An older value arrives while the pointer still holds the thumb.
    item.setValues(values(config(0.06)));
    QCOMPARE(slider->value(), 20);
    slider->setSliderDown(false);
    item.setValues(values(config(0.22)));
    QCOMPARE(slider->value(), 20);
    item.setValues(values(config(0.08)));
    QCOMPARE(slider->value(), 6);
}

void TestTextSettingsItem::typingReportsTheWholeWording()
{
    TextSettingsItem item(values(config()));
    item.show();
    auto* field = part<QPlainTextEdit>(item, "textField");
    QCOMPARE(field->toPlainText(), QStringLiteral("Hello"));
    QSignalSpy spy(&item, &TextSettingsItem::textChanged);

    // Opens with the cursor at the end, since the typed characters go in wherever the cursor
    // stands.
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral(", you"));
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, QStringLiteral("there"));
    // One report per keystroke, each with the whole wording.
    QCOMPARE(spy.count(), 11);
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("Hello, you\nthere"));
    QCOMPARE(field->toPlainText(), QStringLiteral("Hello, you\nthere"));
}

void TestTextSettingsItem::emptiedFieldReportsEmptyWording()
{
    TextSettingsItem item(values(worded(QStringLiteral("Hi"))));
    item.show();
    auto* field = part<QPlainTextEdit>(item, "textField");
    QSignalSpy spy(&item, &TextSettingsItem::textChanged);

    field->setFocus();
    field->moveCursor(QTextCursor::End);
    // Two presses empty "Hi". The second must still be reported, with an empty string, so the
    // owner learns that the text is gone; the field then has its placeholder to show.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toString(), QString());
    QVERIFY(field->toPlainText().isEmpty());
    QCOMPARE(field->placeholderText(), QStringLiteral("Enter text you want to preview"));
}

void TestTextSettingsItem::wordingFromTheOwner_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("keepsCursor");
    // The echo of what was typed leaves the field alone; other wording (a reset) replaces it.
    QTest::newRow("the typed wording") << QStringLiteral("Helo, you") << true;
    QTest::newRow("other wording") << QStringLiteral("Hello, World!") << false;
}

// An owner usually hands back what was just typed. Replacing the document then would lose the
// cursor and the undo history, so equal wording must be left alone, while different wording does
// replace both.
void TestTextSettingsItem::wordingFromTheOwner()
{
    QFETCH(QString, given);
    QFETCH(bool, keepsCursor);
    TextSettingsItem item(values(worded(QStringLiteral("Helo"))));
    item.show();
    auto* field = part<QPlainTextEdit>(item, "textField");
    QSignalSpy spy(&item, &TextSettingsItem::textChanged);
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral(", you"));
    // textCursor() returns a copy, so the moved cursor has to be set again to take effect.
    // Position 3 is neither the start nor the end of the text, so a replaced document cannot leave
    // the cursor there by chance.
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(3);
    field->setTextCursor(cursor);
    // The typing above has already been reported, so the count is taken here and must be unchanged
    // after setValues().
    const int reports = int(spy.count());

    item.setValues(values(worded(given)));
    QCOMPARE(field->toPlainText(), given);
    QCOMPARE(field->textCursor().position() == 3, keepsCursor);
    QCOMPARE(field->document()->isUndoAvailable(), keepsCursor);
    QCOMPARE(spy.count(), reports);

    // Typing after the owner's wording reports from that wording on.
    field->moveCursor(QTextCursor::End);
    QTest::keyClick(field, Qt::Key_Exclam);
    QCOMPARE(spy.last().at(0).toString(), given + QLatin1Char('!'));
}

// The owner's answer replaces the text inside the signal raised by that very keystroke. The field
// must survive this as the same widget, keep focus and not report the replacement.
void TestTextSettingsItem::otherWordingWhileTheFieldIsReporting()
{
    TextSettingsItem item(values(worded(QStringLiteral("One"))));
    item.show();
    QVERIFY(QTest::qWaitForWindowExposed(&item));
    // An owner that answers an edit with other wording while the keystroke is still being handled.
    QSignalSpy spy(&item, &TextSettingsItem::textChanged);
    // Connected after the spy, so the spy records the typed wording before the owner answers.
    // Typing x gives "Onex", and the answer turns the field into "ONEX".
    connect(&item, &TextSettingsItem::textChanged, &item,
            [&](const QString& typed) { item.setValues(values(worded(typed.toUpper()))); });
    auto* field = part<QPlainTextEdit>(item, "textField");
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QTest::keyClick(field, Qt::Key_X);
    // Objects passed to deleteLater() are removed only when this event is delivered. Forcing it
    // now means that a field scheduled for deletion would be gone before the pointer is compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(part<QPlainTextEdit>(item, "textField"), field);
    QCOMPARE(field->toPlainText(), QStringLiteral("ONEX"));
    QCOMPARE(spy.count(), 1);
    QVERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Y);
    QCOMPARE(spy.count(), 2);
    // Replacing the wording put the cursor at the start, so y lands in front. The spy holds the
    // wording as typed, before the owner turns it into capitals.
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("yONEX"));
}

void TestTextSettingsItem::pasteIsCutAtTheLimit_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("selected"); // from the start; none puts the cursor at the end
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("cut");
    const qsizetype limit = TextLimit::maxLength;
    const QString full(limit, QLatin1Char('a'));
    // No row but the last two and the 15 MB one passes the limit. Only those expect the notice.
    QTest::newRow("fits") << "Hello" << 0 << " world"
                          << "Hello world" << false;
    QTest::newRow("fills the field") << full.left(limit - 3) << 0 << "bcd" << full.left(limit - 3) + "bcd"
                                     << false;
    // 15 << 20 is 15,728,640 characters, of which only the first 65,536 may reach the field.
    QTest::newRow("15 MB into an empty field")
        << QString() << 0 << QString(15 << 20, QLatin1Char('x')) << QString(limit, QLatin1Char('x')) << true;
    // The selected characters are replaced, so they count as room: three selected in a full field
    // leave space for "bcd", and "ef" is dropped.
    QTest::newRow("over a selection of a full field") << full << 3 << "bcdef"
                                                      << "bcd" + full.mid(3) << true;
    // The emoji takes two UTF-16 units and there is room for one. Half of it would be an invalid
    // character, so nothing goes in and the notice still appears.
    QTest::newRow("a pair is not halved")
        << full.left(limit - 1) << 0 << QStringLiteral("\U0001F600") << full.left(limit - 1) << true;
}

// The field lays out all it holds on the UI thread: a paste past the limit is cut before it gets there, and
// the field says so.
void TestTextSettingsItem::pasteIsCutAtTheLimit()
{
    QFETCH(QString, held);
    QFETCH(int, selected);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(bool, cut);
    TextSettingsItem item(limited(held));
    item.show();
    auto* field = part<QPlainTextEdit>(item, "textField");
    auto* notice = part<QLabel>(item, "cutNotice");
    QVERIFY(!notice->isVisible());
    QSignalSpy spy(&item, &TextSettingsItem::textChanged);
    QTextCursor cursor = field->textCursor();
    if (selected > 0) {
        // The first call sets the anchor at the start and the second moves only the position,
        // which selects the text between them.
        cursor.setPosition(0);
        cursor.setPosition(selected, QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    field->setTextCursor(cursor);

    // paste() reads from the application clipboard, so the text has to be placed there first.
    QGuiApplication::clipboard()->setText(pasted);
    field->paste();
    QCOMPARE(field->toPlainText(), kept);
    // A paste that changes nothing must not be reported. This is the emoji row, where the kept
    // text equals what was held.
    QCOMPARE(spy.isEmpty(), kept == held);
    if (!spy.isEmpty())
        QCOMPARE(spy.last().at(0).toString(), kept);
    QCOMPARE(notice->isVisible(), cut);
    if (cut)
        QCOMPARE(notice->text(),
                 QStringLiteral("Only the first 65,536 characters are kept; the rest was left out"));
}

// A full field refuses both a letter and a line break: no change, no report, but the notice shows.
// Backspace then frees one place and hides the notice, and the next letter fills it, which makes
// the two reports counted at the end.
void TestTextSettingsItem::typingAtTheLimitAddsNothing()
{
    const QString full(TextLimit::maxLength, QLatin1Char('a'));
    TextSettingsItem item(limited(full));
    item.show();
    auto* field = part<QPlainTextEdit>(item, "textField");
    auto* notice = part<QLabel>(item, "cutNotice");
    QSignalSpy spy(&item, &TextSettingsItem::textChanged);
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QTest::keyClick(field, Qt::Key_B);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->toPlainText(), full);
    QCOMPARE(spy.count(), 0);
    QVERIFY(notice->isVisible());

    // Deleting still works, and makes room again.
    QTest::keyClick(field, Qt::Key_Backspace);
    QVERIFY(!notice->isVisible());
    QTest::keyClick(field, Qt::Key_B);
    QCOMPARE(field->toPlainText(), full.left(full.size() - 1) + QLatin1Char('b'));
    QCOMPARE(spy.count(), 2);
}

// The text's contrast over the image: a figure, and a warning below 3:1; nothing while not measured.
void TestTextSettingsItem::contrastLine_data()
{
    QTest::addColumn<std::optional<double>>("contrast");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("low");
    QTest::newRow("not measured") << std::optional<double>() << QString() << false;
    QTest::newRow("white on a bright sky")
        << std::optional<double>(1.84) << "Low contrast over the image: 1.8:1" << true;
    // Rounded down: a figure just below 3 never reads 3.0.
    QTest::newRow("just below") << std::optional<double>(2.999) << "Low contrast over the image: 2.9:1"
                                << true;
    QTest::newRow("at the line") << std::optional<double>(3.0) << "Contrast over the image: 3.0:1" << false;
    QTest::newRow("black on white") << std::optional<double>(21.0) << "Contrast over the image: 21.0:1"
                                    << false;
}

void TestTextSettingsItem::contrastLine()
{
    QFETCH(std::optional<double>, contrast);
    QFETCH(QString, shown);
    QFETCH(bool, low);
    TextSettingsItem item(values(config()));
    TextSettingsItem::Values next = values(config());
    next.contrast = contrast;
    // The item is built without a contrast and gets it here, because the line must appear on an
    // update and not just at construction.
    item.setValues(next);
    item.show();
    auto* line = item.findChild<QLabel*>(QStringLiteral("contrast"));
    QCOMPARE(line->isVisible(), contrast.has_value());
    // With no measurement the line is hidden, and its text and warning flag are not part of what
    // is checked.
    if (!contrast)
        return;
    QCOMPARE(line->text(), shown);
    QCOMPARE(line->property("lowContrast").toBool(), low);
}

// The Q_OBJECT class is defined in this source file and not in a header, so the generated moc code
// has to be included here, after the class.
GLYPHORA_TEST_MAIN(TestTextSettingsItem)
#include "tst_text_settings_item.moc"
