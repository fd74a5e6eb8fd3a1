/*
 * Checks the contrast between two colours, the low end of the contrast between a text's edge and
 * the picture behind it, and the choice of the colour that forms that edge. The low-end rows paint
 * a two-tone background and a solid block of ink, so the share of bright pixels under the ink is
 * known exactly. That share, the place of the ink and its coverage decide the expected ratio. A
 * negative expectation stands for no measurement at all.
 */
#include "core/text_contrast.h"
#include "test_main.h"

#include <QPainter>

namespace {

// A background of that size: white on the left share of its width, black on the rest.
QImage halves(QSize size, double whiteShare)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // The share is cut to whole columns: 0.05 of a width of 100 paints columns 0 to 4 white.
    painter.fillRect(QRect(0, 0, int(size.width() * whiteShare), size.height()), Qt::white);
    return image;
}

// Ink of full coverage over the whole rectangle, as the engine's layers carry it.
QImage ink(QSize size, QRgb color, int alpha = 255)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Filling from a QColor converts to the premultiplied format, which a raw pixel value would
    // not. The alpha comes from the parameter alone; any in color is dropped.
    image.fill(QColor::fromRgb(qRed(color), qGreen(color), qBlue(color), alpha));
    return image;
}

} // namespace

class TestTextContrast : public QObject {
    Q_OBJECT
private slots:
    void ratios_data()
    {
        QTest::addColumn<QRgb>("a");
        QTest::addColumn<QRgb>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("white on black") << qRgb(255, 255, 255) << qRgb(0, 0, 0) << 21.0;
        QTest::newRow("black on white") << qRgb(0, 0, 0) << qRgb(255, 255, 255) << 21.0;
        QTest::newRow("same colour") << qRgb(120, 40, 200) << qRgb(120, 40, 200) << 1.0;
        // The usual reference pairs: #777 on white just misses 4.5:1, pure red on white is 4:1.
        QTest::newRow("grey 77 on white") << qRgb(0x77, 0x77, 0x77) << qRgb(255, 255, 255) << 4.48;
        // Red has a relative luminance of 0.2126, so the ratio is 1.05 / 0.2626 = 3.998, within
        // the tolerance of 0.01.
        QTest::newRow("red on white") << qRgb(255, 0, 0) << qRgb(255, 255, 255) << 4.0;
        QTest::newRow("alpha ignored") << qRgba(255, 255, 255, 0) << qRgba(0, 0, 0, 10) << 21.0;
    }
    void ratios()
    {
        QFETCH(QRgb, a);
        QFETCH(QRgb, b);
        QFETCH(double, ratio);
        QVERIFY2(std::abs(TextContrast::ratio(a, b) - ratio) < 0.01,
                 qPrintable(QString::number(TextContrast::ratio(a, b))));
    }

    // The low end over the pixels the ink covers: a tenth of them may lie lower.
    void lowEnd_data()
    {
        QTest::addColumn<QImage>("background");
        QTest::addColumn<QImage>("ink");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QRgb>("edge");
        QTest::addColumn<double>("expected");
        const QRgb white = qRgb(255, 255, 255);
        const QRgb black = qRgb(0, 0, 0);
        const QSize size(100, 40);
        const QImage text = ink(QSize(100, 40), white);
        QTest::newRow("white text on white") << halves(size, 1.0) << text << QPoint() << white << 1.0;
        QTest::newRow("white text on black") << halves(size, 0.0) << text << QPoint() << white << 21.0;
        QTest::newRow("black outline on a white image")
            << halves(size, 1.0) << text << QPoint() << TextContrast::edgeColor(white, 2.0, black) << 21.0;
        QTest::newRow("half and half: the low end") << halves(size, 0.5) << text << QPoint() << white << 1.0;
        // Of the 4000 pixels under the ink, 400 may lie lower. A fifth in white is 800 pixels at
        // ratio 1, so the low end is 1; a twentieth is only 200, so it is 21.
        QTest::newRow("a bright fifth still counts") << halves(size, 0.2) << text << QPoint() << white << 1.0;
        QTest::newRow("a bright twentieth is the high end")
            << halves(size, 0.05) << text << QPoint() << white << 21.0;
        // Placed over the black half only.
        QTest::newRow("placed where it lies")
            << halves(QSize(200, 40), 0.5) << text << QPoint(100, 0) << white << 21.0;
        QTest::newRow("faint ink is not the text's")
            << halves(size, 1.0) << ink(size, black, 100) << QPoint() << black << -1.0;
        // The ink starts at x = 100 while the last column of the background is 99, so no pixel is
        // shared and nothing can be measured.
        QTest::newRow("ink beside the picture")
            << halves(size, 1.0) << text << QPoint(100, 0) << white << -1.0;
        // A translucent edge shows as its blend with the background.
        QTest::newRow("half-transparent black on white")
            << halves(size, 1.0) << text << QPoint() << qRgba(0, 0, 0, 128)
            << TextContrast::ratio(qRgb(127, 127, 127), white);
    }
    void lowEnd()
    {
        QFETCH(QImage, background);
        QFETCH(QImage, ink);
        QFETCH(QPoint, origin);
        QFETCH(QRgb, edge);
        QFETCH(double, expected);
        const std::optional<double> measured = TextContrast::lowEnd(background, ink, origin, edge);
        // A contrast ratio is never below 1, so -1 cannot be mistaken for a real expectation.
        if (expected < 0) {
            QVERIFY(!measured);
            return;
        }
        // QVERIFY returns on failure, so the value below is read only when there is one.
        QVERIFY(measured);
        QVERIFY2(std::abs(*measured - expected) < 0.05, qPrintable(QString::number(*measured)));
    }

    void edgeColor_data()
    {
        QTest::addColumn<double>("outline");
        QTest::addColumn<bool>("outlineMeets");
        QTest::newRow("no outline") << 0.0 << false;
        // This row and the next pin the change from fill to outline from both sides: 0.9 still
        // gives the fill, 1.0 already the line colour.
        QTest::newRow("a hairline does not separate") << 0.9 << false;
        QTest::newRow("one pixel") << 1.0 << true;
        QTest::newRow("wide") << 5.0 << true;
    }
    void edgeColor()
    {
        QFETCH(double, outline);
        QFETCH(bool, outlineMeets);
        const QRgb fill = qRgb(255, 255, 255);
        const QRgb line = qRgb(0, 0, 0);
        QCOMPARE(TextContrast::edgeColor(fill, outline, line), outlineMeets ? line : fill);
    }
};

GLYPHORA_TEST_MAIN(TestTextContrast)
#include "tst_text_contrast.moc"
