/*
 * Draws font preview cards into images without a window and checks sizes, pixels, hit tests and
 * text drags. A card takes its properties once; its height follows from the layout width, and
 * painting, hit testing and text rectangles are then asked for with the same cell rectangle. A
 * drag goes from the hit test, which gives a text index, to the drag tracker, which turns pointer
 * places into fractions of the picture area. The tests share a DejaVu Sans style, loaded before
 * the first of them, and one render cache.
 */
#include "test_fonts.h"
#include "test_main.h"
#include "text/font_face_loader.h"
#include "ui/app_theme.h"
#include "ui/grid/card_drag_tracker.h"
#include "ui/grid/card_render_cache.h"
#include "ui/grid/device_pixel_image.h"
#include "ui/grid/font_preview_card.h"

#include <cmath>
#include <limits>

using namespace TestFonts;
using Part = FontPreviewCard::Part;

namespace {

// The ratio is the text size as a share of the card width: 0.1 on a card 400 wide gives 40 px.
// Both colours are opaque black, so the text leaves the neutral grey pixels that textInk looks
// for.
PreviewTextConfig blackText(const QString& text, QPointF position, double ratio = 0.1)
{
    return PreviewTextConfig(text, position, ratio, 400, 0xFF000000, 0xFF000000, 0);
}

} // namespace

class TestFontPreviewCard : public QObject {
    Q_OBJECT
private:
    // Set by initTestCase; the cards built in the tests depend on it.
    TextStyle m_style;
    // Kept from one test to the next, so a limit on its size also covers what earlier tests left
    // there.
    CardRenderCache m_cache;

    // The card width given here sets the text size. It is separate from the width a test later
    // paints at.
    FontPreviewCard card(QList<PreviewTextConfig> texts, double cardWidth = 400, QImage background = {}) const
    {
        return FontPreviewCard({"DejaVu Sans", m_style, std::move(texts), std::move(background), cardWidth});
    }

    // Paints the card at the height it asks for, with the cell starting at the image's top-left
    // corner. The white ground matters to the tests that look for ink.
    QImage paint(const FontPreviewCard& card, int width)
    {
        // A card without a style asks for height 0, and an image of no height could not be painted
        // on, so one row is the least.
        QImage image(width, qMax(1, card.heightForWidth(width)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        card.paint(painter, image.rect(), m_cache);
        return image;
    }

    // The ink of the black sample texts in picture-area coordinates: neutral grey pixels, which neither
    // the white ground nor the tinted border of the picture area has.
    QRect textInk(const FontPreviewCard& card, const QImage& image) const
    {
        const QRect picture = card.pictureRect(image.rect());
        // Starts empty and grows by one pixel at a time into the smallest rectangle around the
        // ink.
        QRect ink;
        for (int y = picture.top(); y <= picture.bottom(); ++y) {
            for (int x = picture.left(); x <= picture.right(); ++x) {
                // Equal channels mean a neutral grey. The limit of 250 also drops the faintest
                // edge pixels, which are almost white.
                const QRgb pixel = image.pixel(x, y);
                if (qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) && qRed(pixel) < 250)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        // Without ink the rectangle is still empty after the move, so callers can test for that.
        return ink.translated(-picture.topLeft());
    }

private slots:
    void imagesLandOnTheSamePixelsDrawnInDevicePixels_data()
    {
        // An image lands at the ratio times the sum of place and shift. The rows cover results on
        // whole device pixels and between them.
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QPointF>("shift");
        QTest::addColumn<bool>("clipped");
        QTest::newRow("2x") << 2.0 << QPointF(10, 7) << QPointF() << false;
        // Half units are whole pixels here: 10.5 and 7.5 at 2x give 21 and 15.
        QTest::newRow("2x, half pixels") << 2.0 << QPointF(10.5, 7.5) << QPointF() << false;
        // The shift counts as well: (10 + 3, 7 + 5) at 2x is pixel (26, 24).
        QTest::newRow("2x, moved and clipped") << 2.0 << QPointF(10, 7) << QPointF(3, 5) << true;
        // 10.25 at 2x is 20.5, between two pixels, so a plain copy of pixels would not match
        // QPainter.
        QTest::newRow("2x, off whole pixels") << 2.0 << QPointF(10.25, 7) << QPointF() << false;
        // 10 and 8 at 1.5x give 15 and 12.
        QTest::newRow("1.5x, whole pixels") << 1.5 << QPointF(10, 8) << QPointF() << true;
        // 11 and 7 at 1.5x give 16.5 and 10.5, off the pixel grid in both directions.
        QTest::newRow("1.5x, off whole pixels") << 1.5 << QPointF(11, 7) << QPointF() << false;
        QTest::newRow("1x") << 1.0 << QPointF(10, 7) << QPointF(2, 1) << true;
    }

    // The cards' pictures and texts are copied in device pixels on screens of other ratios than 1; they must
    // land where, and as, QPainter would put them.
    void imagesLandOnTheSamePixelsDrawnInDevicePixels()
    {
        QFETCH(qreal, ratio);
        QFETCH(QPointF, at);
        QFETCH(QPointF, shift);
        QFETCH(bool, clipped);
        // Translucent and opaque pixels, so a blend that differs shows.
        QImage image(QSize(60, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
        // Colour channels keep their low eight bits, so the gradients wrap: x = 100 gives 400,
        // stored as 144. setPixel stores the value as it is, and the image format expects
        // premultiplied colours, hence the conversion.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qPremultiply(qRgba(x * 4, y * 6, 200, (x * 7 + y * 3) % 256)));
        }
        // With its ratio set the image measures 60 by 40 in painter units, whatever its number of
        // pixels.
        image.setDevicePixelRatio(ratio);
        // Builds the same target twice; the one difference is the call that draws the image.
        const auto painted = [&](bool inDevicePixels) {
            QImage target(QSize(100, 70) * ratio, QImage::Format_ARGB32_Premultiplied);
            target.fill(0xFF336699);
            target.setDevicePixelRatio(ratio);
            QPainter painter(&target);
            // The shift comes before the clip, so the clip rectangle moves along with it.
            painter.translate(shift);
            if (clipped)
                painter.setClipRect(QRect(15, 10, 30, 20));
            if (inDevicePixels)
                DevicePixelImage::draw(painter, at, image);
            else
                painter.drawImage(at, image);
            // The painter has to let go of the image before it is returned.
            painter.end();
            return target;
        };
        // Compares the whole target, so a pixel drawn outside the clip or beside the image fails
        // as well.
        QCOMPARE(painted(true), painted(false));
    }

    // Qt Test runs this slot before the others, although it stands among them. Skipping here skips
    // the whole class, since no card can be drawn without the style.
    void initTestCase()
    {
        const auto loaded = FontFaceLoader::load(installedFile("DejaVu Sans"));
        if (!loaded.style)
            QSKIP("fonts-dejavu-core is not installed");
        m_style = *loaded.style;
    }

    void noStyleTakesNoSpaceAndPaintsNothing()
    {
        // Text, heart and tick are all asked for, so that a part drawn despite the missing style
        // would show.
        const FontPreviewCard empty(
            {"Missing", std::nullopt, {blackText("Text", {0.5, 0.5})}, QImage(), 400, true, true});
        QVERIFY(empty.isEmpty());
        QCOMPARE(empty.heightForWidth(400), 0);
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        // Grey rather than white, so that white paint would be noticed too.
        image.fill(0xFF808080);
        const QImage before = image;
        {
            // The block ends the painter before the images are compared.
            QPainter painter(&image);
            empty.paint(painter, image.rect(), m_cache);
        }
        QCOMPARE(image, before);
        // A default Hit stands for nothing found, even in the middle of the text's would-be place.
        QCOMPARE(empty.hitTest(QPointF(200, 150), image.rect(), m_cache), FontPreviewCard::Hit());
    }

    void pictureAreaFollowsTheBackground_data()
    {
        QTest::addColumn<QImage>("background");
        QTest::addColumn<QSize>("knownSize");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("pictureHeight");
        QTest::newRow("none: twice as wide as high") << QImage() << QSize() << 400 << 200;
        QTest::newRow("2:1 image") << QImage(1200, 600, QImage::Format_RGB32) << QSize() << 400 << 200;
        // The picture takes the full width and the image's proportions: 300 × 600 / 300 = 600
        // high.
        QTest::newRow("portrait image") << QImage(300, 600, QImage::Format_RGB32) << QSize() << 300 << 600;
        // The image is scaled down with the layout: 250 × 600 / 1200 = 125.
        QTest::newRow("narrow layout") << QImage(1200, 600, QImage::Format_RGB32) << QSize() << 250 << 125;
        // Still being decoded: the size its header gave shapes the picture already.
        QTest::newRow("16:9 image not decoded yet") << QImage() << QSize(1600, 900) << 400 << 225;
    }

    void pictureAreaFollowsTheBackground()
    {
        QFETCH(QImage, background);
        QFETCH(QSize, knownSize);
        QFETCH(int, width);
        QFETCH(int, pictureHeight);
        // The card width stays at 400 while the layout width changes, so the picture must follow
        // the layout.
        FontPreviewCard::Props props{"DejaVu Sans", m_style, {}, background, 400};
        props.backgroundSize = knownSize;
        const FontPreviewCard c(props);
        // The cell is given more height than most rows need; the picture must keep its own height
        // instead of filling it.
        const QRect picture = c.pictureRect(QRect(0, 0, width, 1000));
        QCOMPARE(picture.size(), QSize(width, pictureHeight));
        // The card ends with the picture. bottom() is the last row inside a QRect, so the height
        // is one more.
        QCOMPARE(c.heightForWidth(width), picture.bottom() + 1);
    }

    void backgroundFillsThePictureArea()
    {
        QImage background(100, 50, QImage::Format_RGB32);
        background.fill(0xFF2040C0);
        const FontPreviewCard c = card({}, 400, background);
        const QImage image = paint(c, 400);
        const QRect picture = c.pictureRect(image.rect());
        QCOMPARE(image.pixel(picture.center()), QRgb(0xFF2040C0));
        // A point near the lower left corner, one row above the last, shows that the image reaches
        // the edge and is not merely centred.
        QCOMPARE(image.pixel(picture.left() + 20, picture.bottom() - 1), QRgb(0xFF2040C0));
    }

    void sliverBackgroundIsDrawnWithoutStoringIt()
    {
        QImage sliver(1, 5000, QImage::Format_RGB32);
        sliver.fill(0xFF2040C0);
        const FontPreviewCard c = card({blackText("Tall", {0.5, 0.0})}, 400, sliver);
        // One pixel wide and 5000 high, scaled to 400 wide: 5000 × 400 = 2,000,000 rows, plus the
        // header's 30.
        QCOMPARE(c.heightForWidth(400), 30 + 2000000);
        // The target shows just the top 300 rows of the card; the cell given to paint is far
        // taller.
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            c.paint(painter, QRect(0, 0, 400, c.heightForWidth(400)), m_cache);
        }
        // Row 290 lies well inside the picture, which begins at row 30.
        QCOMPARE(image.pixel(10, 290), QRgb(0xFF2040C0));
        // The limit is 16 MiB. The scaled picture would take 400 × 2,000,000 × 4 bytes, about 3.2
        // GB, so it cannot have been stored.
        QVERIFY(m_cache.imageBytes() < 16 << 20);
    }

    // A change to one part repaints that part alone: the other keeps every pixel it had.
    void eachAreaPaintsItsOwnPart_data()
    {
        QTest::addColumn<FontPreviewCard::Area>("area");
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("picture");
        QTest::newRow("whole") << FontPreviewCard::Area::whole << true << true;
        QTest::newRow("header") << FontPreviewCard::Area::header << true << false;
        QTest::newRow("picture") << FontPreviewCard::Area::picture << false << true;
    }

    void eachAreaPaintsItsOwnPart()
    {
        QFETCH(FontPreviewCard::Area, area);
        QFETCH(bool, header);
        QFETCH(bool, picture);
        // Favourite and selected are both set and a text is given, so header and picture each have
        // something to paint.
        const FontPreviewCard c(
            {"Family", m_style, {blackText("Title", {0.5, 0.5})}, QImage(), 400, true, true});
        QImage image(400, c.heightForWidth(400), QImage::Format_ARGB32_Premultiplied);
        image.fill(0xFF808080);
        const QImage before = image;
        {
            QPainter painter(&image);
            c.paint(painter, image.rect(), m_cache, area);
        }
        // Cuts the same part out of the images before and after. Expecting false is as important
        // as expecting true: it proves that the other part was left alone.
        const auto changed = [&](const QRect& part) { return image.copy(part) != before.copy(part); };
        QCOMPARE(changed(FontPreviewCard::headerRect(image.rect())), header);
        QCOMPARE(changed(c.pictureRect(image.rect())), picture);
    }

    void placesTheBlockByItsPosition_data()
    {
        QTest::addColumn<QPointF>("position");
        QTest::newRow("top left") << QPointF(0, 0);
        QTest::newRow("centre") << QPointF(0.5, 0.5);
        QTest::newRow("bottom right") << QPointF(1, 1);
        // Unequal fractions, which would show if the two axes were swapped.
        QTest::newRow("right edge, near the top") << QPointF(1, 0.1);
    }

    // The point at the position's fractions of the block lies at the same fractions of the area.
    void placesTheBlockByItsPosition()
    {
        QFETCH(QPointF, position);
        const FontPreviewCard c = card({blackText("HHHH", position)});
        const QImage image = paint(c, 400);
        const QRect picture = c.pictureRect(image.rect());
        // The index 0 picks the card's first text. The result is in cell coordinates and is moved
        // to those of the picture.
        const QRectF block = c.textRect(0, image.rect(), m_cache).translated(-picture.topLeft());
        // The fraction applies to the free space, not to the whole width. A block 100 wide in a
        // picture of 400 starts at 150 for 0.5 and at 300 for 1, so it touches the right edge
        // without crossing it.
        QCOMPARE(block.left(), position.x() * (picture.width() - block.width()));
        QCOMPARE(block.top(), position.y() * (picture.height() - block.height()));

        // The capital H fills its advance nearly edge to edge and sits between ascent and descent.
        const QRect ink = textInk(c, image);
        // An empty rectangle would make the distances below meaningless.
        QVERIFY(!ink.isEmpty());
        // The default ratio 0.1 times the card width 400. The tolerances are shares of it: 0.15 is
        // 6 px and 0.35 is 14 px.
        const double size = 40;
        QVERIFY(qAbs(ink.left() - block.left()) <= 0.15 * size);
        // right() is the last pixel inside the ink, so one is added to compare it with the block's
        // edge.
        QVERIFY(qAbs(ink.right() + 1 - block.right()) <= 0.15 * size);
        QVERIFY(ink.top() >= block.top() && ink.top() - block.top() <= 0.35 * size);
        QVERIFY(ink.bottom() < block.bottom() && block.bottom() - ink.bottom() <= 0.35 * size);
        // Both points have the same y, so the distance is purely horizontal: the ink may lie 1.5
        // px beside the middle.
        if (position == QPointF(0.5, 0.5))
            QVERIFY((QPointF(ink.center()) - QPointF(picture.width() / 2.0, ink.center().y()))
                        .manhattanLength() <= 1.5);
    }

    // Paints one card width at two layout widths and expects the same ink width, then doubles the
    // card width and expects twice the ink.
    void textSizeFollowsTheCardWidthNotTheLayout()
    {
        const QList<PreviewTextConfig> texts{blackText("Size", {0.5, 0.5}, 0.05)};
        const int narrow = textInk(card(texts, 400), paint(card(texts, 400), 300)).width();
        const int wide = textInk(card(texts, 400), paint(card(texts, 400), 600)).width();
        // Two empty results would agree as well, so the text must really have been found.
        QVERIFY(narrow > 20);
        QVERIFY(qAbs(narrow - wide) <= 1);
        const int doubled = textInk(card(texts, 800), paint(card(texts, 800), 600)).width();
        // Glyph edges fall on different pixels at the two sizes, which the 3 px allow for.
        QVERIFY(qAbs(doubled - 2 * wide) <= 3);
        // 400 × 0.05: the block is one line of a 20 px font.
        QVERIFY(qAbs(card(texts, 400).textRect(0, QRect(0, 0, 300, 400), m_cache).height() - 20 * 1.164) < 1);
    }

    void laterTextsLieOnTop()
    {
        // The same word at the same place and size, first black and then red, so the second covers
        // the glyphs of the first exactly.
        QList<PreviewTextConfig> texts{blackText("MMMM", {0.5, 0.5}, 0.15),
                                       PreviewTextConfig("MMMM", {0.5, 0.5}, 0.15, 400, 0xFFFF0000, 0, 0)};
        const FontPreviewCard c = card(texts);
        const QImage image = paint(c, 400);
        const QRect picture = c.pictureRect(image.rect());
        // Stays 20 px inside the picture, away from its border.
        const QRect ink = picture.adjusted(20, 20, -20, -20);
        bool red = false, black = false;
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            for (int x = ink.left(); x <= ink.right(); ++x) {
                // Compares exact colours. Blended pixels along the glyph edges count as neither,
                // and the fully covered inside of a glyph decides.
                red = red || image.pixel(x, y) == 0xFFFF0000;
                black = black || image.pixel(x, y) == 0xFF000000;
            }
        }
        QVERIFY(red && !black);
    }

    void hitTestFindsTheParts_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<FontPreviewCard::Hit>("expected");
        // Parts that are not texts carry the index -1. The header is 30 high, so points at y 12
        // lie in it.
        QTest::newRow("check box") << QPointF(10, 12) << FontPreviewCard::Hit{Part::checkBox, -1};
        QTest::newRow("heart") << QPointF(390, 12) << FontPreviewCard::Hit{Part::favoriteButton, -1};
        // The name between the two buttons is not a part that can be hit.
        QTest::newRow("name") << QPointF(200, 12) << FontPreviewCard::Hit();
        QTest::newRow("first text alone") << QPointF(5, 35) << FontPreviewCard::Hit{Part::text, 0};
        // This is the picture's centre, 30 + 100 down. The first text has three lines of 32 px,
        // about 112 high at a line height of 1.164, so it reaches from 30 to about 142 and lies
        // under this point as well.
        QTest::newRow("overlap: the later text") << QPointF(200, 130) << FontPreviewCard::Hit{Part::text, 1};
        QTest::newRow("empty picture") << QPointF(390, 220) << FontPreviewCard::Hit();
        QTest::newRow("outside") << QPointF(200, 500) << FontPreviewCard::Hit();
    }

    void hitTestFindsTheParts()
    {
        QFETCH(QPointF, point);
        QFETCH(FontPreviewCard::Hit, expected);
        // The first text spans the top-left corner and the middle; the second only the middle.
        const FontPreviewCard c = card(
            {blackText("First text here\nand\nhere", {0, 0}, 0.08), blackText("Second", {0.5, 0.5}, 0.05)});
        // Uses the cell at the card's full height, as the points of the table assume.
        QCOMPARE(c.hitTest(point, QRect(0, 0, 400, c.heightForWidth(400)), m_cache), expected);
    }

    void headerShowsSelectionAndFavourite_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("favorite");
        QTest::newRow("neither") << false << false;
        QTest::newRow("both") << true << true;
    }

    void headerShowsSelectionAndFavourite()
    {
        QFETCH(bool, selected);
        QFETCH(bool, favorite);
        // The last two properties are favourite and selected, in that order.
        const FontPreviewCard c({"Family", m_style, {}, QImage(), 400, favorite, selected});
        const QImage image = paint(c, 400);
        const QRect cell = image.rect();
        // Ticked boxes are filled with the primary colour; the filled heart is red at its centre.
        QCOMPARE(image.pixel(c.checkBoxRect(cell).center() + QPoint(-5, -5)) == AppTheme::primary().rgba(),
                 selected);
        QCOMPARE(image.pixel(c.favoriteRect(cell).center()) == FontPreviewCard::favoriteColor, favorite);
        // The grey heart is searched for over its whole rectangle, as a single chosen pixel might
        // miss it.
        bool greyHeart = false;
        const QRect heart = c.favoriteRect(cell);
        for (int y = heart.top(); y <= heart.bottom(); ++y)
            for (int x = heart.left(); x <= heart.right(); ++x)
                greyHeart = greyHeart || image.pixel(x, y) == FontPreviewCard::notFavoriteColor;
        // Exactly one of the two hearts is shown, so grey must be there when the card is not a
        // favourite and gone when it is.
        QCOMPARE(greyHeart, !favorite);
        // The family name is drawn in the header, not in the picture.
        QVERIFY(!inkRect(image, 0xFFFFFFFF, c.nameRect(cell)).isEmpty());
    }

    void dragReportsClampedFractions_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QPointF>("position");
        const double inf = std::numeric_limits<double>::infinity();
        // The picture is 400 × 200 and starts at y 30: 200 / 400 and (130 - 30) / 200 are both
        // 0.5.
        QTest::newRow("centre") << QPointF(200, 130) << QPointF(0.5, 0.5);
        // 100 / 400 and (80 - 30) / 200 are both 0.25.
        QTest::newRow("quarter") << QPointF(100, 80) << QPointF(0.25, 0.25);
        QTest::newRow("past the left and top") << QPointF(-50, -300) << QPointF(0, 0);
        QTest::newRow("past the right and bottom") << QPointF(900, 900) << QPointF(1, 1);
        // (231 - 30) / 200 is 1.005, just past the end, and is cut to 1.
        QTest::newRow("left edge, past the bottom") << QPointF(0, 231) << QPointF(0, 1);
        // Infinite coordinates have to end at the borders like other values outside.
        QTest::newRow("infinite") << QPointF(inf, -inf) << QPointF(1, 0);
    }

    // The position is the pointer's absolute place in the picture area, held until the release even
    // outside the card.
    void dragReportsClampedFractions()
    {
        QFETCH(QPointF, point);
        QFETCH(QPointF, position);
        const FontPreviewCard c = card({blackText("Drag me", {0.5, 0.5})});
        const QRect cell(0, 0, 400, c.heightForWidth(400));
        // Pins the rectangle on which the fractions in the table are based.
        QCOMPARE(c.pictureRect(cell), QRect(0, 30, 400, 200));
        const FontPreviewCard::Hit hit = c.hitTest(QPointF(200, 130), cell, m_cache);
        QCOMPARE(hit.part, Part::text);
        CardDragTracker tracker;
        // press takes the text's index and the picture area, and returns whether a drag has begun.
        // Later moves are measured against that area.
        QVERIFY(tracker.press(hit.textIndex, c.pictureRect(cell)));
        // The result is the pointer's own fraction, with no regard to where in the text it was
        // pressed.
        QCOMPARE(tracker.move(point), (CardDragTracker::Move{0, position}));
        // Releasing reports that a drag was under way, and moves after it yield nothing.
        QVERIFY(tracker.release());
        QCOMPARE(tracker.move(point), std::nullopt);
    }

    void theLaterOfOverlappingTextsIsDragged()
    {
        // Both texts are centred, so the pointer at the centre is over both of them.
        const FontPreviewCard c = card({blackText("Under", {0.5, 0.5}), blackText("Over", {0.5, 0.5})});
        const QRect cell(0, 0, 400, c.heightForWidth(400));
        CardDragTracker tracker;
        // The press has to succeed before the next line, which reads the move's result without
        // testing that there is one.
        QVERIFY(tracker.press(c.hitTest(QPointF(200, 130), cell, m_cache).textIndex, c.pictureRect(cell)));
        QCOMPARE(tracker.move(QPointF(0, 30))->textIndex, 1);
    }

    void movesWithoutAPressOnATextReportNothing()
    {
        const FontPreviewCard c = card({blackText("Text", {0.5, 0.5})});
        const QRect cell(0, 0, 400, c.heightForWidth(400));
        CardDragTracker tracker;
        // A fresh tracker holds no text.
        QCOMPARE(tracker.move(QPointF(200, 130)), std::nullopt);
        // A press beside the text, or on the header, takes hold of nothing.
        for (const QPointF press : {QPointF(10, 40), QPointF(10, 12), QPointF(390, 12)}) {
            // The hit on these points carries the index -1, which press turns down. The points are
            // the empty picture, the check box and the heart.
            QVERIFY(!tracker.press(c.hitTest(press, cell, m_cache).textIndex, c.pictureRect(cell)));
            QCOMPARE(tracker.move(QPointF(200, 130)), std::nullopt);
            // Nothing was held, so there is nothing to let go.
            QVERIFY(!tracker.release());
        }
        // A second button pressed during a drag does not take the drag over.
        QVERIFY(tracker.press(0, c.pictureRect(cell)));
        // Refused although 3 could be a text's index: the drag of text 0 is still running.
        QVERIFY(!tracker.press(3, c.pictureRect(cell)));
        QCOMPARE(tracker.move(QPointF(0, 30))->textIndex, 0);
    }

    // A vertical title stands in a column, placed by the same fractions as a horizontal block. With
    // GLYPHORA_SCREENSHOT_DIR set, the card is kept there as vertical-title.png for the documentation.
    void verticalTitleStandsInAColumn()
    {
        // This test needs a Japanese font, so it loads a style of its own and leaves the shared
        // one alone. Without the font just this test is skipped.
        const auto loaded = FontFaceLoader::load(installedFile("IPAGothic"));
        if (!loaded.style)
            QSKIP("fonts-ipafont-gothic is not installed");
        const QImage background(QStringLiteral(":/assets/images/default_image.png"));
        // Builds the same title twice, differing in direction alone, so that the two blocks can be
        // compared.
        const auto draw = [&](bool vertical) {
            TextTypography typography;
            typography.vertical = vertical;
            const PreviewTextConfig title(QStringLiteral("縦書きのタイトル"), {0.85, 0.5}, 0.06, 700,
                                          0xFFFFFFFF, 0xFF202020, 3.0, typography);
            return FontPreviewCard({"IPAGothic", *loaded.style, {title}, background, 400});
        };
        const FontPreviewCard vertical = draw(true);
        const QRect cell(0, 0, 400, vertical.heightForWidth(400));
        const QRectF column = vertical.textRect(0, cell, m_cache);
        const QRectF line = draw(false).textRect(0, cell, m_cache);
        // The title has eight full-width characters, so the column is about eight times as high as
        // it is wide. Seven leaves room for the line height.
        QVERIFY(column.height() > 7 * column.width());
        // Turning the text swaps width and height and changes nothing else.
        QCOMPARE(column.size(), line.size().transposed());
        const QRect picture = vertical.pictureRect(cell);
        // The same rule as for horizontal blocks: 0.85 of the free width lies to the left of the
        // column.
        QCOMPARE(column.left() - picture.left(), 0.85 * (picture.width() - column.width()));
        QCOMPARE(column.top() - picture.top(), 0.5 * (picture.height() - column.height()));
        if (const QString folder = qEnvironmentVariable("GLYPHORA_SCREENSHOT_DIR"); !folder.isEmpty())
            QVERIFY(paint(vertical, 400).save(folder + QStringLiteral("/vertical-title.png")));
    }
};

GLYPHORA_TEST_MAIN(TestFontPreviewCard)
#include "tst_font_preview_card.moc"
