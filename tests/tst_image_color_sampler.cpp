/*
 * Checks which colour ImageColorSampler reports for a point given as fractions of a picture's
 * width and height. The data rows pair points with the colours of a tiny fixture, or with no
 * colour for points outside it, and the test samples that fixture and then an enlarged copy. A
 * null image is tried separately.
 */
#include "test_main.h"

#include "ui/color/image_color_sampler.h"

#include <QImage>

class TestImageColorSampler final : public QObject {
    Q_OBJECT
private slots:
    void colorUnderThePoint_data();
    void colorUnderThePoint();
    void noColorWithoutAPicture();
};

void TestImageColorSampler::colorUnderThePoint_data()
{
    QTest::addColumn<QPointF>("fraction");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QRgb>("color");
    // The fixture: 4 × 2 pixels, each of its own colour; the last is half-transparent blue, which the white
    // under the picture lightens.
    QTest::newRow("top-left corner") << QPointF(0, 0) << true << QRgb(0xFF102030);
    // Column 0.3 * 4 = 1.2 and row 0.4 * 2 = 0.8 round down to pixel (1, 0).
    QTest::newRow("inside the second pixel") << QPointF(0.3, 0.4) << true << QRgb(0xFF405060);
    QTest::newRow("on the border between columns goes right")
        << QPointF(0.5, 0.0) << true << QRgb(0xFF708090);
    // Here 1 * 4 = 4 would be one column too far, so the far edges must count as the last pixel.
    // Its alpha of 0x80 lets 127 of white's 255 through, hence 7F in red and green.
    QTest::newRow("bottom-right corner is the last pixel") << QPointF(1, 1) << true << QRgb(0xFF7F7FFF);
    QTest::newRow("second row") << QPointF(0.1, 0.6) << true << QRgb(0xFFFF0000);
    QTest::newRow("left of the picture") << QPointF(-0.01, 0.5) << false << QRgb(0);
    QTest::newRow("below the picture") << QPointF(0.5, 1.01) << false << QRgb(0);
    // Every ordered comparison with NaN is false, so a test for "below 0 or above 1" alone would
    // let it pass.
    QTest::newRow("not a number") << QPointF(qQNaN(), 0.5) << false << QRgb(0);
}

void TestImageColorSampler::colorUnderThePoint()
{
    QFETCH(QPointF, fraction);
    QFETCH(bool, found);
    QFETCH(QRgb, color);
    QImage image(4, 2, QImage::Format_ARGB32);
    const QRgb pixels[2][4] = {{0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0},
                               {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x800000FF}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, pixels[y][x]);
    }
    const std::optional<QRgb> sampled = ImageColorSampler::colorAt(image, fraction);
    QCOMPARE(sampled.has_value(), found);
    // The optional may be read only when a colour was expected, which the comparison above has
    // confirmed.
    if (found)
        QCOMPARE(*sampled, color);
    // Any scale of the same picture answers the same.
    if (found && fraction.x() < 1 && fraction.y() < 1)
        QCOMPARE(ImageColorSampler::colorAt(image.scaled(40, 20), fraction), sampled);
}

void TestImageColorSampler::noColorWithoutAPicture()
{
    QVERIFY(!ImageColorSampler::colorAt(QImage(), QPointF(0.5, 0.5)));
}

GLYPHORA_TEST_MAIN(TestImageColorSampler)
#include "tst_image_color_sampler.moc"
