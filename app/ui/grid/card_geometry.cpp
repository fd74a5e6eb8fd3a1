/*
 * Computes where a card's parts lie inside its cell and which part a point hits. The header is
 * laid out from its outer squares inwards: the foreign mark sits against the favorite square, the
 * not-installed label before the mark, and the name gets what remains. Painting and hit testing
 * agree only if both use the same cell, image size and marks.
 */
#include "card_geometry.h"

#include <QtGlobal>

#include <cmath>

QRect CardGeometry::headerRect(const QRect& cell)
{
    return QRect(cell.left(), cell.top(), cell.width(), headerHeight);
}

QRect CardGeometry::checkBoxRect(const QRect& cell)
{
    return QRect(cell.left(), cell.top(), headerHeight, headerHeight);
}

QRect CardGeometry::favoriteRect(const QRect& cell)
{
    return QRect(cell.left() + cell.width() - headerHeight, cell.top(), headerHeight, headerHeight);
}

QRect CardGeometry::foreignMarkRect(const QRect& cell, const Marks& marks)
{
    const int width = marks.foreignMark;
    if (width <= 0)
        return {};
    // The name keeps at least as much room as the mark takes.
    if (width * 2 > favoriteRect(cell).left() - checkBoxRect(cell).right())
        return {};
    return QRect(favoriteRect(cell).left() - width, cell.top() + (headerHeight - foreignMarkHeight) / 2,
                 width, foreignMarkHeight);
}

QRect CardGeometry::notInstalledRect(const QRect& cell, const Marks& marks)
{
    if (marks.notInstalled <= 0)
        return {};
    const QRect mark = foreignMarkRect(cell, marks);
    const int anchor = mark.isEmpty() ? favoriteRect(cell).left() : mark.left();
    // A label too wide for the header is cut at the check box's edge instead of covering it. The +
    // 1 is needed because QRect::right() is the last pixel inside the rectangle.
    const int left = qMax(checkBoxRect(cell).right() + 1, anchor - nameGap - marks.notInstalled);
    return QRect(left, cell.top() + 4, qMax(0, anchor - nameGap - left), headerHeight - 8);
}

QRect CardGeometry::nameRect(const QRect& cell, const Marks& marks)
{
    const int left = checkBoxRect(cell).right() + 1 + nameGap;
    const QRect mark = foreignMarkRect(cell, marks);
    const int right = marks.notInstalled > 0 ? notInstalledRect(cell, marks).left() - nameGap
                      : mark.isEmpty()       ? favoriteRect(cell).left()
                                             : mark.left() - nameGap;
    return QRect(left, cell.top(), qMax(0, right - left), headerHeight);
}

QRect CardGeometry::pictureRect(const QRect& cell, QSize imageSize)
{
    const int width = qMax(0, cell.width());
    // A missing or undecodable image leaves a white area twice as wide as high.
    // A sliver of an image, one pixel wide and thousands high, must not overflow the height.
    constexpr double maxHeight = 1 << 24;
    // Width 300 with a 600 x 400 image gives 200, without an image 150. The product is taken in
    // double because it could overflow an int, and is capped before the conversion back.
    const int height =
        imageSize.isEmpty()
            ? qRound(width / 2.0)
            : int(std::lround(qMin(maxHeight, double(width) * imageSize.height() / imageSize.width())));
    return QRect(cell.left(), cell.top() + headerHeight + pictureGap, width, height);
}

// The position divides the room left beside the block: in a picture 400 wide, a block of 100 at
// 0.25 starts at 75. A block of 600 at 0.5 starts at -100, overhanging equally on both sides.
QRectF CardGeometry::placeBlock(QPointF position, const QRect& picture, QSizeF block)
{
    return QRectF(QPointF(picture.left() + position.x() * (picture.width() - block.width()),
                          picture.top() + position.y() * (picture.height() - block.height())),
                  block);
}

CardGeometry::Hit CardGeometry::hitTest(QPointF point, const QRect& cell, QSize imageSize, int textCount,
                                        const std::function<QRectF(int index)>& textRect)
{
    if (QRectF(checkBoxRect(cell)).contains(point))
        return {Part::checkBox, -1};
    if (QRectF(favoriteRect(cell)).contains(point))
        return {Part::favoriteButton, -1};
    // A text larger than the picture reaches past it, where it is cut off and cannot be grabbed.
    if (!QRectF(pictureRect(cell, imageSize)).contains(point))
        return {};
    // Runs backwards so that the text with the highest index wins where blocks overlap.
    for (int i = textCount - 1; i >= 0; --i) {
        if (textRect(i).contains(point))
            return {Part::text, i};
    }
    return {};
}

// The name and the marks count as header here; only the two squares at its ends are left out, as
// hitTest() gives them parts of their own.
bool CardGeometry::opensDetails(QPointF point, const QRect& cell)
{
    return headerRect(cell).contains(point.toPoint()) && !QRectF(checkBoxRect(cell)).contains(point) &&
           !QRectF(favoriteRect(cell)).contains(point);
}
