#include "test_fonts.h"
#include "test_main.h"
#include "text/font_face_loader.h"
#include "ui/grid/card_composition.h"
#include "ui/grid/card_picture_renderer.h"
#include "ui/grid/card_render_cache.h"
#include "ui/grid/font_preview_card.h"
#include "ui/grid/grid_geometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace TestFonts;

namespace {

// A banner whose first text breaks into two lines on a narrow card and stays on one on a wide one, and a
// second text it overlaps when it breaks.
QList<PreviewTextConfig> bannerTexts()
{
    return {PreviewTextConfig("SUMMER SALE -50%", QPointF(0.5, 0.3), 0.12, 700, 0xFF101010, 0xFFFFFFFF, 2),
            PreviewTextConfig("this weekend only", QPointF(0.5, 0.75), 0.06, 400, 0xFF202080, 0xFFFFFFFF, 0)};
}

QImage gradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(255 * x / size.width(), 200, 255 * y / size.height()));
    }
    return image;
}

// Broad soft bands, so a picture scaled down stays what it was away from the texts.
QImage bands(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const int shade = int(127 + 100 * std::sin(6.283 * y / size.height()));
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(240, shade, 255 - shade));
    }
    return image;
}

// How far two pictures of one size lie apart: the mean difference of a pixel's channels, and the largest
// difference of 4x4 blocks' means. An edge the card places on a whole pixel and the export a fraction of
// one elsewhere moves a block by up to about 70 (measured); a word in another place moves it by the ink's
// contrast, above 200, and the mean by tens. The frame and the rounded corners, which only the
// card has, are left out.
struct PictureDifference {
    double meanPixel = 0;
    double maxBlock = 0;
};

PictureDifference pictureDifference(const QImage& a, const QImage& b)
{
    constexpr int block = 4;
    constexpr int corner = int(FontPreviewCard::cornerRadius);
    const QRect compared = a.rect().adjusted(2, 2, -2, -2);
    const auto inCorner = [&](int x, int y) {
        const bool left = x < corner, right = x >= a.width() - corner;
        const bool top = y < corner, bottom = y >= a.height() - corner;
        return (left || right) && (top || bottom);
    };
    PictureDifference result;
    qint64 pixels = 0;
    double total = 0;
    for (int by = compared.top(); by + block <= compared.bottom() + 1; by += block) {
        for (int bx = compared.left(); bx + block <= compared.right() + 1; bx += block) {
            double sum[3] = {0, 0, 0};
            bool skipped = false;
            for (int y = by; y < by + block; ++y) {
                for (int x = bx; x < bx + block; ++x) {
                    skipped |= inCorner(x, y);
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    const int d[3] = {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)};
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += d[c];
                        total += std::abs(d[c]) / 3.0;
                    }
                    ++pixels;
                }
            }
            if (skipped)
                continue;
            for (double channel : sum)
                result.maxBlock = std::max(result.maxBlock, std::abs(channel) / (block * block));
        }
    }
    result.meanPixel = pixels == 0 ? 0 : total / pixels;
    return result;
}

} // namespace

class TestCardComposition : public QObject {
    Q_OBJECT
private:
    TextStyle m_style;

    FontPreviewCard card(double cardWidth, double shownWidth, const QImage& background,
                         bool scaleWithCard) const
    {
        FontPreviewCard::Props props;
        props.fontFamily = QStringLiteral("DejaVu Sans");
        props.textStyle = m_style;
        props.previewTexts = bannerTexts();
        props.background = background;
        props.cardWidth = cardWidth;
        props.shownWidth = shownWidth;
        props.textsScaleWithCard = scaleWithCard;
        return FontPreviewCard(std::move(props));
    }

    // The card's picture area as the grid paints it at that width.
    static QImage shownPicture(const FontPreviewCard& card, int width)
    {
        QImage image(width, card.heightForWidth(width), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CardRenderCache cache;
        card.paint(painter, image.rect(), cache);
        painter.end();
        return image.copy(card.pictureRect(image.rect()));
    }

    static QImage exportedScaledDown(const FontPreviewCard& card, QSize exportSize, QSize shown)
    {
        CardPictureRenderer renderer;
        const QImage exported = renderer.render(card, exportSize);
        return exported.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        const auto loaded = FontFaceLoader::load(installedFile("DejaVu Sans"));
        if (!loaded.style)
            QSKIP("fonts-dejavu-core is not installed");
        m_style = *loaded.style;
    }

    void sizesFollowTheReference_data()
    {
        QTest::addColumn<double>("shownWidth");
        QTest::addColumn<bool>("scaleWithCard");
        QTest::addColumn<double>("pictureWidth");
        QTest::addColumn<double>("pixelSize");
        // A 400-wide card and a text of a tenth of it.
        QTest::newRow("the card drawn at its nominal width") << 0.0 << false << 400.0 << 40.0;
        QTest::newRow("the card laid out narrower keeps the nominal size") << 0.0 << false << 250.0 << 40.0;
        QTest::newRow("an export of a narrower card scales its size") << 250.0 << false << 1000.0 << 160.0;
        QTest::newRow("an export of a card at its width") << 400.0 << false << 1200.0 << 120.0;
        QTest::newRow("scaling with the card: a share of the picture") << 0.0 << true << 250.0 << 25.0;
        QTest::newRow("scaling with the card: the export alike") << 250.0 << true << 1000.0 << 100.0;
    }

    void sizesFollowTheReference()
    {
        QFETCH(double, shownWidth);
        QFETCH(bool, scaleWithCard);
        QFETCH(double, pictureWidth);
        QFETCH(double, pixelSize);
        const PreviewTextConfig text("A", QPointF(0.2, 0.7), 0.1, 400, 0xFF000000, 0xFF000000, 0);
        const auto boxes = CardComposition::textBoxes({text}, QSizeF(pictureWidth, pictureWidth / 2),
                                                      {400, shownWidth, scaleWithCard});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().pixelSize, pixelSize);
        QCOMPARE(boxes.first().wrapWidth, pictureWidth);
        QCOMPARE(boxes.first().position, QPointF(0.2, 0.7));
    }

    // The exported picture, scaled down to the card's picture, is the card's picture: the same line breaks,
    // sizes and places, differing only where antialiasing draws an edge a fraction of a pixel elsewhere.
    void exportIsTheCardScaled_data()
    {
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<int>("viewportWidth");
        QTest::addColumn<QImage>("background");
        QTest::addColumn<bool>("scaleWithCard");
        const QImage wide = gradient(QSize(1920, 1080));
        const QImage tall = bands(QSize(900, 1200));
        struct Window {
            const char* name;
            int viewport;
        };
        // The grid's viewport: 1280 x 720 with the settings panel open, 1024 closed, 1920 closed.
        const Window windows[] = {{"1280 panel open", 880}, {"1024", 1000}, {"1920", 1900}};
        for (double cardWidth : {300.0, 400.0, 600.0}) {
            for (const Window& window : windows) {
                for (const auto& [imageName, image] : {std::pair{"wide", wide}, std::pair{"tall", tall}}) {
                    for (bool scale : {false, true}) {
                        QTest::addRow("card %d, window %s, %s image%s", int(cardWidth), window.name,
                                      imageName, scale ? ", texts scale with the card" : "")
                            << cardWidth << window.viewport << image << scale;
                    }
                }
            }
        }
    }

    void exportIsTheCardScaled()
    {
        QFETCH(double, cardWidth);
        QFETCH(int, viewportWidth);
        QFETCH(QImage, background);
        QFETCH(bool, scaleWithCard);
        const auto layout = GridGeometry::layoutFor(viewportWidth, 12, cardWidth, 1.5, 8, background.size());
        const int shownWidth = GridGeometry::cellRect(0, layout, 0).width();
        const FontPreviewCard shown = card(cardWidth, 0, background, scaleWithCard);
        const QImage onCard = shownPicture(shown, shownWidth);
        const QImage exported = exportedScaledDown(card(cardWidth, shownWidth, background, scaleWithCard),
                                                   background.size(), onCard.size());
        const PictureDifference apart = pictureDifference(onCard, exported);
        qInfo("shown %d px: mean pixel %.2f, largest 4x4 block %.1f", shownWidth, apart.meanPixel,
              apart.maxBlock);
        QVERIFY2(apart.maxBlock < 96,
                 qPrintable(QStringLiteral("mean %1, block %2").arg(apart.meanPixel).arg(apart.maxBlock)));
    }

    // The check above tells a composition apart: an export composed at the nominal width of a card laid
    // out narrower breaks its lines elsewhere.
    void exportAtTheNominalWidthDiffers()
    {
        const QImage background = gradient(QSize(1920, 1080));
        const FontPreviewCard shown = card(400, 0, background, false);
        const QImage onCard = shownPicture(shown, 250);
        const QImage nominal =
            exportedScaledDown(card(400, 0, background, false), background.size(), onCard.size());
        const PictureDifference apart = pictureDifference(onCard, nominal);
        qInfo("composed at the nominal width: mean pixel %.2f, largest 4x4 block %.1f", apart.meanPixel,
              apart.maxBlock);
        QVERIFY(apart.maxBlock > 160);
    }
};

GLYPHORA_TEST_MAIN(TestCardComposition)
#include "tst_card_composition.moc"
