/*
 * Drives the typography section through its named child widgets and checks the value it reports. A
 * click or a slider move must send one typographyChanged signal carrying the complete typography,
 * with the untouched fields as the owner set them. Values travelling the other way, from the owner
 * into the widgets, must send nothing, or the owner would be answering its own updates. The last
 * test repeats this through the surrounding TextSettingsItem.
 */
#include "l10n/app_localizations.h"
#include "test_main.h"
#include "ui/settings/text_settings_item.h"
#include "ui/settings/typography_settings.h"
#include "ui/settings/value_slider.h"

#include <QAbstractButton>
#include <QSignalSpy>

// Lets the type travel in a QVariant, both as a test data column and as the signal argument that
// reported() unpacks.
Q_DECLARE_METATYPE(TextTypography)

namespace {
// Takes the first argument of the latest signal. The spy must hold at least one, so callers
// compare the count first; a failed QCOMPARE leaves the test before this is reached.
TextTypography reported(const QSignalSpy& spy)
{
    return spy.last().at(0).value<TextTypography>();
}
} // namespace

// The collapsed typography section of a sample text's editor.
class TestTypographySettings : public QObject {
    Q_OBJECT
private slots:
    void startsCollapsedAndOpensOnItsHeading()
    {
        TypographySettings section({});
        // isVisible() is false for any child of a hidden window, so without this the collapsed
        // check would pass for the wrong reason and the expanded one would fail.
        section.show();
        auto* body = section.findChild<QWidget*>("typographyBody");
        QVERIFY(!body->isVisible());
        auto* toggle = section.findChild<QAbstractButton*>("typographyToggle");
        QCOMPARE(toggle->text(), AppLocalizations::current().typography());
        toggle->click();
        QVERIFY(body->isVisible());
        QVERIFY(section.isExpanded());
        toggle->click();
        QVERIFY(!body->isVisible());
    }

    void eachSwitchReportsTheWholeTypography_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<TextTypography>("expected");
        const TextTypography plain;
        // The ligature switch starts on, so one click turns it off; the other feature switches
        // start off and one click turns them on.
        QTest::newRow("ligatures off") << "ligaSwitch" << plain.withFeature("liga", false);
        QTest::newRow("discretionary ligatures") << "dligSwitch" << plain.withFeature("dlig", true);
        QTest::newRow("small capitals") << "smcpSwitch" << plain.withFeature("smcp", true);
        QTest::newRow("oldstyle figures") << "onumSwitch" << plain.withFeature("onum", true);
        QTest::newRow("tabular figures") << "tnumSwitch" << plain.withFeature("tnum", true);
        QTest::newRow("set 1") << "ss01Switch" << plain.withFeature("ss01", true);
        QTest::newRow("set 20") << "ss20Switch" << plain.withFeature("ss20", true);
        QTest::newRow("proportional metrics") << "paltSwitch" << plain.withFeature("palt", true);
        TextTypography vertical;
        vertical.vertical = true;
        QTest::newRow("vertical writing") << "verticalSwitch" << vertical;
    }

    void eachSwitchReportsTheWholeTypography()
    {
        QFETCH(QString, button);
        QFETCH(TextTypography, expected);
        TypographySettings section({});
        section.setExpanded(true);
        section.show();
        // Created after the section is expanded and shown, so the count covers the click alone.
        QSignalSpy spy(&section, &TypographySettings::typographyChanged);
        section.findChild<QAbstractButton*>(button)->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(reported(spy), expected);
    }

    void slidersReportTheirSteps_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("letterSpacing");
        QTest::addColumn<double>("lineHeight");
        // Ten units a step, starting from -100: step 10 gives -100 + 10 * 10 = 0, and step 50
        // gives 400.
        QTest::newRow("tightest") << "letterSpacingSlider" << 0 << -100 << 1.0;
        QTest::newRow("none") << "letterSpacingSlider" << 10 << 0 << 1.0;
        QTest::newRow("widest") << "letterSpacingSlider" << 50 << 400 << 1.0;
        // Steps of 0.05, starting from 0.8: step 9 gives 0.8 + 9 * 0.05 = 1.25, and step 24 gives
        // 2.0.
        QTest::newRow("lowest") << "lineHeightSlider" << 0 << 0 << 0.8;
        QTest::newRow("one and a quarter") << "lineHeightSlider" << 9 << 0 << 1.25;
        QTest::newRow("double") << "lineHeightSlider" << 24 << 0 << 2.0;
    }

    void slidersReportTheirSteps()
    {
        QFETCH(QString, slider);
        QFETCH(int, step);
        QFETCH(int, letterSpacing);
        QFETCH(double, lineHeight);
        // Starts away from every row's value, so each step is a change.
        TypographySettings section({.letterSpacing = 100, .lineHeight = 1.5});
        QSignalSpy spy(&section, &TypographySettings::typographyChanged);
        section.findChild<ValueSlider*>(slider)->setValue(step);
        QCOMPARE(spy.count(), 1);
        // The slider that was not moved keeps its starting value, 100 or 1.5, in the report.
        const TextTypography expected{.letterSpacing = slider.startsWith("letter") ? letterSpacing : 100,
                                      .lineHeight = slider.startsWith("line") ? lineHeight : 1.5};
        QCOMPARE(reported(spy), expected);
        // Turning a step into a value and back must give the same step. Both conversions run for
        // every row, whichever slider it names.
        QCOMPARE(TypographySettings::letterSpacingStep(TypographySettings::letterSpacing(step)),
                 qMin(step, 50));
        // Step 50 of the letter spacing row lies past this slider's end, so it must come back as
        // the last step, 24.
        QCOMPARE(TypographySettings::lineHeightStep(TypographySettings::lineHeight(step)), qMin(step, 24));
    }

    // The owner's values are shown, never reported back; the editor passes the section's reports on.
    void valuesFromTheOwnerAreShownNotReported()
    {
        TextSettingsItem item(
            {.config = PreviewTextConfig("T", {0.5, 0.5}, 0.05, 400, 0xFF000000, 0xFF000000, 0.0)});
        QSignalSpy spy(&item, &TextSettingsItem::typographyChanged);
        // The list names the features that are switched on. It leaves out liga, so the ligature
        // switch has to show as off.
        const TextTypography set{250, 1.75, {"smcp", "ss03"}, true};
        item.setValues(
            {.config = PreviewTextConfig("T", {0.5, 0.5}, 0.05, 400, 0xFF000000, 0xFF000000, 0.0, set)});
        QCOMPARE(spy.count(), 0);
        QVERIFY(!item.findChild<QAbstractButton*>("ligaSwitch")->isChecked());
        QVERIFY(item.findChild<QAbstractButton*>("ss03Switch")->isChecked());
        QVERIFY(item.findChild<QAbstractButton*>("verticalSwitch")->isChecked());
        // (250 + 100) / 10 = 35.
        QCOMPARE(item.findChild<ValueSlider*>("letterSpacingSlider")->value(), 35);
        // (1.75 - 0.8) / 0.05 = 19.
        QCOMPARE(item.findChild<ValueSlider*>("lineHeightSlider")->value(), 19);

        // A real click after the silent update: it must be reported once, with the spacing, line
        // height and features that setValues() brought in.
        item.findChild<QAbstractButton*>("verticalSwitch")->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(reported(spy), (TextTypography{250, 1.75, {"smcp", "ss03"}, false}));
    }
};

GLYPHORA_TEST_MAIN(TestTypographySettings)
#include "tst_typography_settings.moc"
