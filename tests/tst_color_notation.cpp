/*
 * Checks how a colour is written out as text in four notations and how such a text is prepared for
 * the clipboard. A table of colours, each with its expected texts, feeds one test that runs once
 * per row and stops at the first text that differs. The rows lean on rounding, on greys, which
 * have no hue, and on alpha, which shows in the hex text alone.
 */
#include "test_main.h"

#include "ui/color/color_notation.h"

class TestColorNotation final : public QObject {
    Q_OBJECT
private slots:
    void notations_data();
    void notations();
    void clipboardTextDropsSpaces();
};

void TestColorNotation::notations_data()
{
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<QString>("rgb");
    QTest::addColumn<QString>("hsv");
    QTest::addColumn<QString>("hsl");
    QTest::addColumn<QString>("hex");

    // QRgb holds alpha in its top byte, so the hex text lists alpha first, then red, green and
    // blue. Black has neither hue nor saturation, and both must come out as 0 although their usual
    // formulas would divide by zero.
    QTest::newRow("opaque black") << QRgb(0xFF000000) << "R: 0, G: 0, B: 0"
                                  << "H: 0°, S: 0%, V: 0%"
                                  << "H: 0°, S: 0%, L: 0%"
                                  << "#FF000000";
    QTest::newRow("opaque white") << QRgb(0xFFFFFFFF) << "R: 255, G: 255, B: 255"
                                  << "H: 0°, S: 0%, V: 100%"
                                  << "H: 0°, S: 0%, L: 100%"
                                  << "#FFFFFFFF";
    QTest::newRow("opaque red") << QRgb(0xFFFF0000) << "R: 255, G: 0, B: 0"
                                << "H: 0°, S: 100%, V: 100%"
                                << "H: 0°, S: 100%, L: 50%"
                                << "#FFFF0000";
    QTest::newRow("half-transparent blue") << QRgb(0x800000FF) << "R: 0, G: 0, B: 255"
                                           << "H: 240°, S: 100%, V: 100%"
                                           << "H: 240°, S: 100%, L: 50%"
                                           << "#800000FF";
    // Red 255 and blue 1 give a hue of 360 - 60 * 1 / 255 = 359.76, which rounds to 360 and must
    // not wrap to 0.
    QTest::newRow("hue just under 360 shows 360") << QRgb(0xFFFF0001) << "R: 255, G: 0, B: 1"
                                                  << "H: 360°, S: 100%, V: 100%"
                                                  << "H: 360°, S: 100%, L: 50%"
                                                  << "#FFFF0001";
    QTest::newRow("transparent white shows alpha in hex only") << QRgb(0x00FFFFFF) << "R: 255, G: 255, B: 255"
                                                               << "H: 0°, S: 0%, V: 100%"
                                                               << "H: 0°, S: 0%, L: 100%"
                                                               << "#00FFFFFF";
    // Exact halves that a computation on channel / 255 turns into 0.4999…: they must round up.
    QTest::newRow("hue of exactly 0.5 rounds up") << QRgb(0xFF780100) << "R: 120, G: 1, B: 0"
                                                  << "H: 1°, S: 100%, V: 47%"
                                                  << "H: 1°, S: 100%, L: 24%"
                                                  << "#FF780100";
    // The spread of 1 over a maximum of 200 is exactly 0.5 %. HSL divides by 510 - 399 = 111
    // instead, giving 0.9 %, so both read 1 %.
    QTest::newRow("saturation of exactly 0.5% rounds up") << QRgb(0xFFC8C7C7) << "R: 200, G: 199, B: 199"
                                                          << "H: 0°, S: 1%, V: 78%"
                                                          << "H: 0°, S: 1%, L: 78%"
                                                          << "#FFC8C7C7";
    // Green is the largest channel, so the hue counts from 120: 120 + 60 * 128 / 255 = 150.1,
    // shown as 150.
    QTest::newRow("green and blue sectors") << QRgb(0xFF00FF80) << "R: 0, G: 255, B: 128"
                                            << "H: 150°, S: 100%, V: 100%"
                                            << "H: 150°, S: 100%, L: 50%"
                                            << "#FF00FF80";
}

void TestColorNotation::notations()
{
    QFETCH(QRgb, color);
    QFETCH(QString, rgb);
    QFETCH(QString, hsv);
    QFETCH(QString, hsl);
    QFETCH(QString, hex);

    QCOMPARE(ColorNotation::text(color, ColorFormat::rgb), rgb);
    QCOMPARE(ColorNotation::text(color, ColorFormat::hsv), hsv);
    QCOMPARE(ColorNotation::text(color, ColorFormat::hsl), hsl);
    QCOMPARE(ColorNotation::text(color, ColorFormat::hex), hex);
    // The direct call has to agree with the general one for the hex format.
    QCOMPARE(ColorNotation::hexText(color), hex);
}

void TestColorNotation::clipboardTextDropsSpaces()
{
    QCOMPARE(ColorNotation::clipboardText(QStringLiteral("R: 255, G: 0, B: 0")),
             QStringLiteral("R:255,G:0,B:0"));
    QCOMPARE(ColorNotation::clipboardText(QStringLiteral("#FF000000")), QStringLiteral("#FF000000"));
}

GLYPHORA_TEST_MAIN(TestColorNotation)
#include "tst_color_notation.moc"
