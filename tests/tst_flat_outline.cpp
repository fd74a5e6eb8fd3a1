#include "test_main.h"
#include "text/flat_outline.h"
#include "text/glyph_outline.h"

#include <QImage>
#include <QPainter>

namespace {

QImage painted(const QPainterPath& path, const QRect& area)
{
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
    painter.fillPath(path, Qt::black);
    return image;
}

// How far each pixel lies within the points closer than half the width to the path's contours: a stroke of
// curves without corners, exactly. The contours are cut into lines far finer than any stroke's.
QImage exactBand(const QPainterPath& path, double width, const QRect& area)
{
    QList<QPointF> points;
    for (const QPolygonF& contour : path.toSubpathPolygons(QTransform::fromScale(256, 256))) {
        for (const QPointF p : contour)
            points.append(p / 256);
    }
    const double half = width / 2;
    constexpr int samples = 8;
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            int inside = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const QPointF at(area.left() + x + (sx + 0.5) / samples,
                                     area.top() + y + (sy + 0.5) / samples);
                    for (const QPointF p : points) {
                        if (QPointF::dotProduct(p - at, p - at) < half * half) {
                            ++inside;
                            break;
                        }
                    }
                }
            }
            const int alpha = inside * 255 / (samples * samples);
            image.setPixel(x, y, qRgba(0, 0, 0, alpha));
        }
    }
    return image;
}

int worstDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            worst = qMax(worst, qAbs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))));
    }
    return worst;
}

QImage flatStroke(const QPainterPath& path, double width, const QRect& area)
{
    const std::optional<FlatOutline> stroke = FlatOutline(path, FlatOutline::Use::stroke).stroke(width);
    return stroke ? painted(stroke->toPath(), area) : QImage();
}

} // namespace

class TestFlatOutline : public QObject {
    Q_OBJECT

private slots:
    void curvesAreStrokedExactly_data()
    {
        QTest::addColumn<QPainterPath>("path");
        QTest::addColumn<double>("width");
        QPainterPath ring;
        ring.addEllipse(QPointF(30, 30), 18, 14);
        ring.addEllipse(QPointF(30, 30), 8, 6);
        QTest::newRow("two contours") << ring << 4.0;
        // A closed curve through these points, smooth throughout (Catmull-Rom), bending both ways.
        const QList<QPointF> through{{10, 30}, {25, 16}, {38, 28}, {54, 22}, {50, 42}, {28, 40}};
        QPainterPath bean(through.first());
        for (qsizetype i = 0; i < through.size(); ++i) {
            const QPointF p0 = through[(i + through.size() - 1) % through.size()], p1 = through[i];
            const QPointF p2 = through[(i + 1) % through.size()], p3 = through[(i + 2) % through.size()];
            bean.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
        }
        QTest::newRow("bending both ways") << bean << 3.0;
    }

    // Along curves the stroke is the points within half the width of the contour. Qt's stroker, moving each
    // curve aside as a few curves, is close to it; the lines' stroke must be at least as close.
    void curvesAreStrokedExactly()
    {
        QFETCH(QPainterPath, path);
        QFETCH(double, width);
        const QRect area =
            path.boundingRect().toAlignedRect().adjusted(-int(width), -int(width), int(width), int(width));
        const QImage flat = flatStroke(path, width, area);
        QVERIFY(!flat.isNull());
        const QImage exact = exactBand(path, width, area);
        const int lines = worstDifference(flat, exact);
        const int qt = worstDifference(painted(GlyphOutline::stroke(path, width, 0.005), area), exact);
        QVERIFY2(lines <= 24 && lines <= qt + 4,
                 qPrintable(QStringLiteral("worst difference %1, Qt's %2").arg(lines).arg(qt)));
    }

    void joinsAndFoldsAreQts_data()
    {
        QTest::addColumn<QPainterPath>("path");
        QTest::addColumn<double>("width");
        QPainterPath square;
        square.addRect(10, 10, 30, 20);
        QTest::newRow("mitred") << square << 6.0;
        QPainterPath spike;
        spike.moveTo(10, 40);
        spike.lineTo(25, 10);
        spike.lineTo(28, 40);
        spike.closeSubpath();
        QTest::newRow("bevelled past the miter limit") << spike << 5.0;
        QPainterPath curves;
        curves.moveTo(10, 40);
        curves.cubicTo(10, 10, 40, 10, 40, 40);
        curves.quadTo(25, 20, 10, 40);
        QTest::newRow("between curves") << curves << 3.0;
        // The inner edge of a curve tighter than half the width folds over itself, leaving a hole where the
        // fill is drawn over it, as Qt's stroke does.
        QPainterPath dot;
        dot.addEllipse(QPointF(20, 20), 1.5, 1.5);
        QTest::newRow("folding as Qt's") << dot << 5.0;
    }

    // Where a stroke is not simply the points within half the width of the contour, it must look as Qt's
    // stroker draws it. (Along curves Qt's stroke lies up to a tenth of a pixel inside the exact one, hence
    // the leeway.)
    void joinsAndFoldsAreQts()
    {
        QFETCH(QPainterPath, path);
        QFETCH(double, width);
        const QPainterPath qt = GlyphOutline::stroke(path, width, 0.005);
        const QRect area = qt.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
        const QImage flat = flatStroke(path, width, area);
        QVERIFY(!flat.isNull());
        const int worst = worstDifference(flat, painted(qt, area));
        QVERIFY2(worst <= 32, qPrintable(QStringLiteral("worst difference %1").arg(worst)));
    }

    void openContoursAreLeftToQt()
    {
        QPainterPath open;
        open.moveTo(0, 0);
        open.lineTo(20, 0);
        open.lineTo(20, 20);
        QVERIFY(!FlatOutline(open, FlatOutline::Use::stroke).stroke(2));
        QPainterPath closed = open;
        closed.closeSubpath();
        QVERIFY(FlatOutline(closed, FlatOutline::Use::stroke).stroke(2));
    }
};

GLYPHORA_TEST_MAIN(TestFlatOutline)
#include "tst_flat_outline.moc"
