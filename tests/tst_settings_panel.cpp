/*
 * Exercises SettingsPanel through its widgets, found by object name, and through its signals.
 * Workspace closes the loop: a widget reports through the panel, a handler changes the list of
 * texts, and the whole state goes back in by setValues while the report is still being delivered.
 * Much of what is checked is that this round trip leaves editors, focus, cursor and drag alone.
 * Tests that need other values call setValues themselves, and one cuts the handlers off to look at
 * the reports alone.
 */
#include "test_main.h"

#include "ui/color/color_picker.h"
#include "ui/color/color_picker_button.h"
#include "ui/color/color_picker_popup.h"
#include "ui/settings/settings_panel.h"
#include "ui/settings/text_settings_item.h"
#include "ui/settings/value_slider.h"

#include "l10n/app_localizations.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include <algorithm>

namespace {
// Holds the texts and answers the panel's reports at once, as the workspace does.
struct Workspace {
    QList<PreviewTextConfig> texts;
    bool hasBackgroundImage = false;
    // Declared after the texts and so destroyed before them: the handlers connected below use the
    // texts and last as long as the panel.
    SettingsPanel panel;

    explicit Workspace(int count, bool image = false) : hasBackgroundImage(image)
    {
        for (int i = 0; i < count; ++i)
            add(QStringLiteral("Text number %1").arg(i + 1));
        // Only wording, deletion and font size are answered; other reports leave the texts as they
        // were. The lambdas have no context object, so they run directly inside the panel's emit,
        // and setValues is entered before the reporting widget has returned from its own handler.
        QObject::connect(&panel, &SettingsPanel::textChanged, [this](int index, const QString& text) {
            texts[index] = texts[index].copyWith({.text = text});
            update();
        });
        QObject::connect(&panel, &SettingsPanel::deleteTextRequested, [this](int index) {
            texts.removeAt(index);
            update();
        });
        QObject::connect(&panel, &SettingsPanel::fontSizeRatioChanged, [this](int index, double ratio) {
            texts[index] = texts[index].copyWith({.fontSizeRatio = ratio});
            update();
        });
        update();
        panel.resize(420, 900);
    }

    void add(const QString& wording)
    {
        texts.append(PreviewTextConfig(wording, {0.5, 0.5}, 0.05, 400, 0xFF000000, 0xFF000000, 0.0));
    }

    // Sends the complete state, not a difference. The card size is always small and the fields not
    // listed take their defaults, so calling this after a test has set a path, view size or
    // contrasts by hand would wipe them out.
    void update() { panel.setValues({texts, hasBackgroundImage, CardSize::small}); }

    // The editors in the order they are shown; an editor on its way out is hidden at once.
    QList<TextSettingsItem*> editors() const
    {
        // isVisibleTo asks whether the editor would show if the panel did, so this also works in
        // tests that never show the panel. findChildren promises no display order, hence the sort
        // by index.
        QList<TextSettingsItem*> shown;
        for (TextSettingsItem* item : panel.findChildren<TextSettingsItem*>())
            if (item->isVisibleTo(&panel))
                shown.append(item);
        std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->index() < b->index(); });
        return shown;
    }

    // Gives null when no child has that name and type. The name must be unique in the panel; for
    // names that recur in each editor use part() instead.
    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return panel.findChild<T*>(name);
    }
};

// Searches below one editor only. Names such as "heading" or "textField" occur once per editor, so
// a search from the panel could return another editor's widget.
template <typename T>
T* part(const QWidget* item, const char* name)
{
    return item->findChild<T*>(QLatin1String(name));
}
} // namespace

class TestSettingsPanel final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a slot ending in _data first, then the slot of the same name once for each row
    // it added.
    void deleteButtonsAndAddBoxFollowTheCount_data();
    void deleteButtonsAndAddBoxFollowTheCount();
    void dividersStandOnlyBetweenEditors();
    void backgroundImageControls_data();
    void backgroundImageControls();
    void backgroundFileNameIsShown();
    void panelButtonsReport_data();
    void panelButtonsReport();
    void cardSizeSegments();
    void secondEditorReportsIndexOne();
    void typingKeepsTheEditorAndItsCursor();
    void draggedSliderSurvivesTheUpdateItCauses();
    void removingATextKeepsTheOtherEditors_data();
    void removingATextKeepsTheOtherEditors();
    void addingATextKeepsTheExistingEditors();
    void resetOfASingleTextReusesItsEditor_data();
    void resetOfASingleTextReusesItsEditor();
    void viewSizeAndContrastCheckReport();
};

void TestSettingsPanel::deleteButtonsAndAddBoxFollowTheCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("canDelete");
    QTest::addColumn<bool>("addBox");
    // The two limits: a single text cannot be deleted, and three texts leave no box for adding a
    // fourth. Two texts allow both.
    QTest::newRow("one text") << 1 << false << true;
    QTest::newRow("two texts") << 2 << true << true;
    QTest::newRow("three texts") << 3 << true << false;
}

void TestSettingsPanel::deleteButtonsAndAddBoxFollowTheCount()
{
    QFETCH(int, count);
    QFETCH(bool, canDelete);
    QFETCH(bool, addBox);
    Workspace workspace(count);
    const QList<TextSettingsItem*> editors = workspace.editors();
    QCOMPARE(editors.size(), count);
    for (int i = 0; i < count; ++i) {
        // Headings count from one while indexes count from zero: the editor at index 0 is labelled
        // with 1.
        QCOMPARE(part<QLabel>(editors.at(i), "heading")->text(),
                 AppLocalizations::current().textLabel(i + 1));
        QCOMPARE(part<QWidget>(editors.at(i), "deleteTextButton")->isVisibleTo(&workspace.panel), canDelete);
    }
    QCOMPARE(workspace.find(QStringLiteral("addTextBox"))->isVisibleTo(&workspace.panel), addBox);
}

void TestSettingsPanel::dividersStandOnlyBetweenEditors()
{
    Workspace workspace(3);
    workspace.panel.show();
    // The positions compared below exist only once the window is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&workspace.panel));
    QList<QWidget*> dividers;
    for (QWidget* widget : workspace.panel.findChildren<QWidget*>(QStringLiteral("divider")))
        if (widget->isVisible())
            dividers.append(widget);
    // y() is relative to the parent, so comparing dividers with editors relies on both lying in
    // the same parent widget.
    std::sort(dividers.begin(), dividers.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    const QList<TextSettingsItem*> editors = workspace.editors();
    QCOMPARE(dividers.size(), 2);
    // Three editors need two dividers: divider 0 lies between editors 0 and 1, divider 1 between
    // editors 1 and 2.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(dividers.at(i)->y() >= editors.at(i)->geometry().bottom());
        QVERIFY(dividers.at(i)->geometry().bottom() <= editors.at(i + 1)->y());
    }

    // Going down to one text leaves no divider at all.
    workspace.texts = workspace.texts.mid(0, 1);
    workspace.update();
    // Widgets released with deleteLater stay in the tree until their deferred delete event is
    // handled. Delivering those events here makes the search below see the tree as it is
    // afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(workspace.panel.findChildren<QWidget*>(QStringLiteral("divider")).isEmpty());
}

void TestSettingsPanel::backgroundImageControls_data()
{
    QTest::addColumn<bool>("image");
    QTest::newRow("image set") << true;
    QTest::newRow("no image") << false;
}

void TestSettingsPanel::backgroundImageControls()
{
    QFETCH(bool, image);
    // Two texts, so that the centre button is checked in more than one editor; it follows the
    // image just as the delete image button does.
    Workspace workspace(2, image);
    QCOMPARE(workspace.find(QStringLiteral("deleteImageButton"))->isVisibleTo(&workspace.panel), image);
    for (TextSettingsItem* editor : workspace.editors())
        QCOMPARE(part<QWidget>(editor, "centerButton")->isVisibleTo(&workspace.panel), image);
}

// The picked file's name, cut in the middle when long, with the whole path as its tooltip; none for the
// default image. A long name never widens the panel.
void TestSettingsPanel::backgroundFileNameIsShown()
{
    Workspace workspace(1, true);
    workspace.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&workspace.panel));
    // Measured before any name is set, so that the comparison further down shows whether the long
    // name raised the minimum.
    const int narrowest = workspace.panel.narrowestWidth();
    auto* name = workspace.find<QLabel>(QStringLiteral("backgroundImageName"));
    QVERIFY(name);
    QVERIFY(!name->isVisibleTo(&workspace.panel));

    const QString path = QStringLiteral("/home/me/Pictures/a summer holiday by the sea, first day, the "
                                        "harbour in the morning light.jpg");
    // Starts from the panel's present values and changes one field, which keeps the text and the
    // image flag as they were.
    SettingsPanel::Values values = workspace.panel.values();
    values.backgroundImagePath = path;
    workspace.panel.setValues(values);
    QVERIFY(name->isVisible());
    QCOMPARE(name->toolTip(), path);
    // Waits, because the shortened wording may only appear once the layout has given the label its
    // width.
    QTRY_VERIFY(name->text().contains(QStringLiteral("…")));
    QVERIFY(name->text().startsWith(QStringLiteral("a summer")));
    QVERIFY(name->text().endsWith(QStringLiteral(".jpg")));
    QVERIFY(name->geometry().right() <= workspace.panel.width());
    QCOMPARE(workspace.panel.narrowestWidth(), narrowest);

    // The image flag stays true while the path is emptied, which is how the default image is told
    // apart from a picked file.
    values.backgroundImagePath.clear();
    workspace.panel.setValues(values);
    QVERIFY(!name->isVisible());
}

void TestSettingsPanel::panelButtonsReport_data()
{
    QTest::addColumn<QString>("button");
    // The signals are kept as SIGNAL() strings because the five member functions could not share a
    // column as simply; QSignalSpy accepts the string form.
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("close") << "closeButton" << QByteArray(SIGNAL(closeRequested()));
    QTest::newRow("select image") << "selectImageButton" << QByteArray(SIGNAL(selectImageRequested()));
    QTest::newRow("delete image") << "deleteImageButton" << QByteArray(SIGNAL(deleteImageRequested()));
    QTest::newRow("reset texts") << "resetTextsButton" << QByteArray(SIGNAL(resetTextsRequested()));
    QTest::newRow("add text") << "addTextButton" << QByteArray(SIGNAL(addTextRequested()));
}

void TestSettingsPanel::panelButtonsReport()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, signal);
    // The image brings out the delete image button, and a single text keeps the add box showing.
    Workspace workspace(1, true);
    QSignalSpy spy(&workspace.panel, signal.constData());
    workspace.find<QAbstractButton>(button)->click();
    QCOMPARE(spy.count(), 1);
}

void TestSettingsPanel::cardSizeSegments()
{
    Workspace workspace(1);
    auto* tiny = workspace.find<QAbstractButton>(QStringLiteral("CardSize.tiny"));
    auto* small = workspace.find<QAbstractButton>(QStringLiteral("CardSize.small"));
    auto* medium = workspace.find<QAbstractButton>(QStringLiteral("CardSize.medium"));
    // Object names follow the enum but the labels are shifted: CardSize::tiny reads "Small" and
    // CardSize::medium reads "Large".
    QCOMPARE(tiny->text(), QStringLiteral("Small"));
    QCOMPARE(medium->text(), QStringLiteral("Large"));
    QVERIFY(small->isChecked());
    QSignalSpy spy(&workspace.panel, &SettingsPanel::cardSizeChanged);

    // This segment is already checked, so pressing it is no change and must not be reported.
    small->click();
    QCOMPARE(spy.count(), 0);
    medium->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<CardSize>(), CardSize::medium);

    // A size set from outside moves the checked segment without a report. The count stays at the
    // one from the click; an echo here could send the owner round in a loop.
    workspace.panel.setValues({workspace.texts, false, CardSize::tiny});
    QVERIFY(tiny->isChecked());
    QCOMPARE(spy.count(), 1);
}

void TestSettingsPanel::secondEditorReportsIndexOne()
{
    Workspace workspace(3, true);
    workspace.panel.show();
    // Reports only: nothing answers them, so the editors stay as they are.
    workspace.panel.disconnect();
    TextSettingsItem* second = workspace.editors().at(1);
    QList<QSignalSpy*> spies;
    for (const char* signal :
         {SIGNAL(textChanged(int, QString)), SIGNAL(fontSizeRatioChanged(int, double)),
          SIGNAL(fontWeightChanged(int, int)), SIGNAL(fontColorChanged(int, QRgb)),
          SIGNAL(outlineWidthChanged(int, double)), SIGNAL(outlineColorChanged(int, QRgb)),
          SIGNAL(centerRequested(int)), SIGNAL(deleteTextRequested(int))})
        spies.append(new QSignalSpy(&workspace.panel, signal));

    auto* field = part<QPlainTextEdit>(second, "textField");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A);
    // triggerAction moves the slider by one single step, as a key press would, so one report is
    // due from each slider.
    part<ValueSlider>(second, "fontSizeSlider")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    part<ValueSlider>(second, "fontWeightSlider")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    part<ValueSlider>(second, "outlineWidthSlider")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    for (const char* name : {"fontColorButton", "outlineColorButton"}) {
        auto* button = part<ColorPickerButton>(second, name);
        button->openPicker();
        // A click is a press and a release; together they must lead to one colour report, not two.
        QTest::mouseClick(button->picker()->findChild<QWidget*>(QStringLiteral("saturationValueSquare")),
                          Qt::LeftButton, {}, {250, 50});
        button->picker()->close();
    }
    part<QAbstractButton>(second, "centerButton")->click();
    part<QAbstractButton>(second, "deleteTextButton")->click();

    for (QSignalSpy* spy : std::as_const(spies)) {
        // The signal's signature is passed as the message so that a failure tells which of the
        // eight went wrong. Each of them carries the text's index as its first argument.
        QVERIFY2(spy->count() == 1, spy->signal().constData());
        QVERIFY2(spy->at(0).at(0).toInt() == 1, spy->signal().constData());
    }
    qDeleteAll(spies);
}

void TestSettingsPanel::typingKeepsTheEditorAndItsCursor()
{
    Workspace workspace(2);
    workspace.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&workspace.panel));
    TextSettingsItem* first = workspace.editors().at(0);
    auto* field = part<QPlainTextEdit>(first, "textField");
    field->setFocus();
    QTextCursor cursor = field->textCursor();
    // Position 4 is right after "Text", so typing XY gives "TextXY number 1" and leaves the cursor
    // at 6.
    cursor.setPosition(4);
    field->setTextCursor(cursor);

    // Each key makes a full round trip through the workspace. Writing the same wording back with
    // setPlainText would put the cursor at the start and clear the undo history, which the checks
    // below would catch.
    QTest::keyClicks(field, QStringLiteral("XY"));
    QCOMPARE(workspace.texts.at(0).text(), QStringLiteral("TextXY number 1"));
    QCOMPARE(workspace.editors().at(0), first);
    QCOMPARE(part<QPlainTextEdit>(first, "textField"), field);
    QVERIFY(field->hasFocus());
    QCOMPARE(field->textCursor().position(), 6);
    QVERIFY(field->document()->isUndoAvailable());
}

void TestSettingsPanel::draggedSliderSurvivesTheUpdateItCauses()
{
    Workspace workspace(1);
    auto* slider = part<ValueSlider>(workspace.editors().at(0), "fontSizeSlider");
    // Marks the slider as held, so the updates caused by the values below arrive in the middle of
    // a drag.
    slider->setSliderDown(true);
    for (int step : {4, 7, 12})
        slider->setValue(step);
    QCOMPARE(slider->value(), 12);
    // Position 12 stands for a ratio of 0.14. The text started at 0.05, so a slider put back to an
    // older value on the way would show up here.
    QCOMPARE(workspace.texts.at(0).fontSizeRatio(), 0.14);
    QVERIFY(slider->isSliderDown());
    slider->setSliderDown(false);
}

void TestSettingsPanel::removingATextKeepsTheOtherEditors_data()
{
    QTest::addColumn<int>("removed");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 1;
    QTest::newRow("last") << 2;
}

void TestSettingsPanel::removingATextKeepsTheOtherEditors()
{
    QFETCH(int, removed);
    Workspace workspace(3);
    workspace.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&workspace.panel));
    // Pointers taken before the removal, in display order. The same objects must still be there
    // afterwards, not new ones with equal contents.
    QList<TextSettingsItem*> kept = workspace.editors();
    kept.removeAt(removed);
    // The user is typing in another text's field when the text goes.
    auto* typing = part<QPlainTextEdit>(kept.last(), "textField");
    typing->setFocus();
    typing->moveCursor(QTextCursor::End);
    QTest::keyClick(typing, Qt::Key_Exclam);
    QSignalSpy sizes(&workspace.panel, &SettingsPanel::fontSizeRatioChanged);

    // The press is still on the stack while the workspace updates the panel.
    part<QAbstractButton>(workspace.editors().at(removed), "deleteTextButton")->click();
    // The removed editor contains the button being clicked, so it can only go once the click has
    // returned. Running the deferred deletes now means the rest of the test works with it really
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QList<TextSettingsItem*> after = workspace.editors();
    // Not QCOMPARE: on a mismatch it would print an editor already deleted.
    QVERIFY(after == kept);
    QCOMPARE(part<QLabel>(after.at(0), "heading")->text(), QStringLiteral("Text 1"));
    QCOMPARE(part<QLabel>(after.at(1), "heading")->text(), QStringLiteral("Text 2"));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(part<QPlainTextEdit>(after.at(i), "textField")->toPlainText(), workspace.texts.at(i).text());
    QVERIFY(typing->hasFocus());
    // The cursor was at the end after typing, and renumbering the editor must not move it.
    QCOMPARE(typing->textCursor().position(), int(typing->toPlainText().size()));

    // The surviving editor must report its new index. When the first text was removed, this editor
    // had index 1 before and now has to say 0; its ratio goes from 0.05 to 0.06.
    part<ValueSlider>(after.at(0), "fontSizeSlider")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(sizes.count(), 1);
    QCOMPARE(sizes.at(0).at(0).toInt(), 0);
    QCOMPARE(workspace.texts.at(0).fontSizeRatio(), 0.06);
    QCOMPARE(workspace.find(QStringLiteral("addTextBox"))->isVisibleTo(&workspace.panel), true);
}

void TestSettingsPanel::addingATextKeepsTheExistingEditors()
{
    Workspace workspace(1);
    TextSettingsItem* first = workspace.editors().at(0);
    QVERIFY(!part<QWidget>(first, "deleteTextButton")->isVisibleTo(&workspace.panel));

    // add() changes only the list; the panel learns of the new text from update().
    workspace.add(QStringLiteral("New Text"));
    workspace.update();
    const QList<TextSettingsItem*> editors = workspace.editors();
    QCOMPARE(editors.size(), 2);
    QCOMPARE(editors.at(0), first);
    // The existing editor gains its delete button in place, because the count has gone from one to
    // two.
    QVERIFY(part<QWidget>(first, "deleteTextButton")->isVisibleTo(&workspace.panel));
    QCOMPARE(part<QPlainTextEdit>(editors.at(1), "textField")->toPlainText(), QStringLiteral("New Text"));
}

void TestSettingsPanel::resetOfASingleTextReusesItsEditor_data()
{
    QTest::addColumn<QString>("wording");
    QTest::newRow("new wording") << QStringLiteral("Hello, World!");
    // With equal wording only the weight differs, so this row shows that the other values get
    // through even when the text gives no sign of a change.
    QTest::newRow("same wording") << QStringLiteral("Text number 1");
}

void TestSettingsPanel::resetOfASingleTextReusesItsEditor()
{
    QFETCH(QString, wording);
    // A reset of a single text: a new record in the same place.
    Workspace workspace(1);
    TextSettingsItem* editor = workspace.editors().at(0);
    workspace.texts = {workspace.texts.at(0).copyWith({.text = wording, .fontWeight = 700})};
    workspace.update();

    QCOMPARE(workspace.editors(), QList<TextSettingsItem*>{editor});
    auto* field = part<QPlainTextEdit>(editor, "textField");
    QCOMPARE(field->toPlainText(), wording);
    QCOMPARE(part<QLabel>(editor, "fontWeightValue")->text(), QStringLiteral("700"));
    // Key events go straight to the field, so the panel need not be shown. End comes first because
    // the cursor's place after the reset is not what is tested.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Exclam);
    // The reused editor still reports to index 0: "Hello, World!" becomes "Hello, World!!" in the
    // workspace's list.
    QCOMPARE(workspace.texts.at(0).text(), wording + QLatin1Char('!'));
}

// The view size and the check show what they are given and report the user's choice; the editors show the
// figures only while the check is on.
void TestSettingsPanel::viewSizeAndContrastCheckReport()
{
    Workspace workspace(2, true);
    SettingsPanel::Values values = workspace.panel.values();
    values.viewSize = ViewSize::thumbnail246;
    // One ratio for each text, by index: 1.5 should be worded as low and 12.0 as sufficient.
    values.contrasts = {1.5, 12.0};
    workspace.panel.setValues(values);
    workspace.panel.show();
    auto* sizes = workspace.find<QComboBox>(QStringLiteral("viewSizes"));
    auto* check = workspace.find<QCheckBox>(QStringLiteral("checkContrast"));
    // Rows of the box follow the order of ViewSizes::all(), so an index into that list is also a
    // row number.
    QCOMPARE(sizes->currentIndex(), int(ViewSizes::all().indexOf(ViewSize::thumbnail246)));
    QCOMPARE(sizes->itemText(sizes->currentIndex()), QStringLiteral("246 × 138 pixels"));
    QVERIFY(!check->isChecked());
    const auto line = [&](int editor) { return part<QLabel>(workspace.editors().at(editor), "contrast"); };
    QVERIFY(!line(0)->isVisible());

    QSignalSpy sizeSpy(&workspace.panel, &SettingsPanel::viewSizeChanged);
    QSignalSpy checkSpy(&workspace.panel, &SettingsPanel::checksContrastChanged);
    // QComboBox emits activated when the user picks a row, but not when setCurrentIndex is called,
    // so the signal is sent by hand to stand for a choice.
    emit sizes->activated(int(ViewSizes::all().indexOf(ViewSize::thumbnail168)));
    QCOMPARE(sizeSpy.size(), 1);
    QCOMPARE(sizeSpy.at(0).at(0).value<ViewSize>(), ViewSize::thumbnail168);
    check->click();
    QCOMPARE(checkSpy.size(), 1);
    QCOMPARE(checkSpy.at(0).at(0).toBool(), true);

    // The click only reported the wish; the figures appear once the owner hands the flag back
    // through setValues.
    values.checksContrast = true;
    workspace.panel.setValues(values);
    QVERIFY(line(0)->isVisible());
    QCOMPARE(line(0)->text(), QStringLiteral("Low contrast over the image: 1.5:1"));
    QCOMPARE(line(1)->text(), QStringLiteral("Contrast over the image: 12.0:1"));
}

GLYPHORA_TEST_MAIN(TestSettingsPanel)
#include "tst_settings_panel.moc"
