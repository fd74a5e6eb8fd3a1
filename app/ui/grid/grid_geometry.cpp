/*
 * Does the card grid's arithmetic without keeping any state: a viewport width and an entry count
 * become a Layout, which the other functions turn into rectangles, visible entries, hit tests and
 * scroll distances. Cell sizes stay fractional in the Layout and become pixels in cellRect, so
 * rounding does not add up from column to column. The row pitch, cell height plus spacing, has to
 * agree between cellRect and visibleIndexes, or indexAt would test the wrong rows.
 */
#include "grid_geometry.h"

#include "card_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

GridGeometry::Layout GridGeometry::layoutFor(int viewportWidth, int count, double cardWidth,
                                             double aspectRatio, int rightInset, QSize imageSize,
                                             QSize exactPicture)
{
    if (!exactPicture.isEmpty())
        return exactLayoutFor(viewportWidth, count, exactPicture, rightInset);
    Layout layout;
    const double usable = std::max(1.0, double(viewportWidth - inset - rightInset));
    // As many columns as fit when no cell is wider than the card width.
    layout.columns = std::max(1, int(std::ceil(usable / (cardWidth + spacing))));
    // With 944 usable pixels, a card width of 300 and spacing 8, 944 / 308 rounds up to 4 columns,
    // and the cells share what the gaps leave: (944 - 24) / 4 = 230 pixels each.
    layout.cellWidth = (usable - spacing * (layout.columns - 1)) / layout.columns;
    if (imageSize.isValid() && !imageSize.isEmpty()) {
        // The header keeps its height when cells are narrower than the card width (the panel open), so
        // a ratio taken at the card width would cut off the bottom of every picture.
        constexpr double maxPictureHeight = 1 << 24;
        layout.cellHeight =
            CardGeometry::headerHeight + CardGeometry::pictureGap +
            std::min(maxPictureHeight, layout.cellWidth * imageSize.height() / imageSize.width());
    } else {
        layout.cellHeight = layout.cellWidth / (aspectRatio > 0 ? aspectRatio : 1.5);
    }
    // Rounds up: 10 entries in 4 columns make 13 / 4 = 3 rows, and no entries make 3 / 4 = 0.
    const int rows = (count + layout.columns - 1) / layout.columns;
    // Bounded so that a sliver of an image in a long list cannot overflow the scroll range.
    const double content =
        rows == 0 ? 0 : std::ceil(2 * inset + rows * layout.cellHeight + (rows - 1) * spacing);
    // Capped while still a double, since converting a double beyond int's range is undefined.
    layout.contentHeight = int(std::min(content, double(std::numeric_limits<int>::max() / 2)));
    return layout;
}

GridGeometry::Layout GridGeometry::exactLayoutFor(int viewportWidth, int count, QSize picture, int rightInset)
{
    Layout layout;
    const double usable = std::max(1.0, double(viewportWidth - inset - rightInset));
    const int width = std::max(1, picture.width());
    // n cells need only n - 1 gaps, so one spacing is added before dividing: 944 usable pixels and
    // a 300 pixel picture give 952 / 308, so 3 columns. A picture wider than the viewport still
    // gets one column.
    layout.columns = std::max(1, int((usable + spacing) / (width + spacing)));
    layout.cellWidth = width;
    layout.cellHeight = CardGeometry::headerHeight + CardGeometry::pictureGap + std::max(1, picture.height());
    const int rows = (count + layout.columns - 1) / layout.columns;
    const double content =
        rows == 0 ? 0 : std::ceil(2 * inset + rows * layout.cellHeight + (rows - 1) * spacing);
    layout.contentHeight = int(std::min(content, double(std::numeric_limits<int>::max() / 2)));
    return layout;
}

QRect GridGeometry::cellRect(int index, const Layout& layout, int scrollTop)
{
    const int row = index / layout.columns;
    const int column = index % layout.columns;
    const double x = inset + column * (layout.cellWidth + spacing);
    const double y = inset + row * (layout.cellHeight + spacing) - scrollTop;
    // Rounds outwards, so cells of one layout can differ by a pixel: at a cell width of 230.75
    // column 0 spans 8 to 239 and column 1 spans 246 to 478.
    return QRectF(x, y, layout.cellWidth, layout.cellHeight).toAlignedRect();
}

QList<int> GridGeometry::visibleIndexes(const Layout& layout, int count, int scrollTop, int viewportHeight)
{
    QList<int> indexes;
    if (count == 0 || layout.cellHeight <= 0)
        return indexes;
    const double rowPitch = layout.cellHeight + spacing;
    // The cast truncates toward zero, so scrollTop 0 gives row 0 although the inset makes the
    // quotient negative. A row still counts while just the spacing below it is in view.
    const int firstRow = std::max(0, int((scrollTop - inset) / rowPitch));
    const int lastRow = int((scrollTop + viewportHeight - inset) / rowPitch);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            const int index = row * layout.columns + column;
            if (index >= count)
                return indexes;
            indexes.append(index);
        }
    }
    return indexes;
}

int GridGeometry::indexAt(QPoint point, const Layout& layout, int count, int scrollTop, int viewportHeight)
{
    for (int index : visibleIndexes(layout, count, scrollTop, viewportHeight)) {
        if (cellRect(index, layout, scrollTop).contains(point))
            return index;
    }
    return -1;
}

int GridGeometry::rowsPerPage(const Layout& layout, int viewportHeight)
{
    const double rowPitch = layout.cellHeight + spacing;
    return rowPitch > 0 ? std::max(1, int(viewportHeight / rowPitch)) : 1;
}

int GridGeometry::scrollToShow(const QRect& cell, int viewportHeight)
{
    if (cell.top() - inset < 0)
        return cell.top() - inset;
    // A cell from 350 to 449 in a viewport of 400 scrolls by 449 + 1 + 8 - 400 = 58. For a cell
    // taller than the viewport the first value is the smaller one, which keeps its top in view.
    if (cell.bottom() + inset >= viewportHeight)
        return std::min(cell.top() - inset, cell.bottom() + 1 + inset - viewportHeight);
    return 0;
}

QRectF GridGeometry::focusRing(const QRect& cell, int cardHeight)
{
    return QRectF(cell.left(), cell.top(), cell.width(),
                  cardHeight > 0 ? std::min(cardHeight, cell.height()) : cell.height())
        .adjusted(-3, -3, 3, 3);
}

QRegion GridGeometry::focusRingArea(const QRectF& ring, int cornerRadius)
{
    const QRect band = ring.toAlignedRect();
    if (band.isEmpty())
        return {};
    // The ring's stroke, 3 pixels wide, with its antialiased edges; its rounded corners reach into the
    // corners of the cell, beside the card's own.
    const int corner = cornerRadius + 4;
    const QRect inner = band.adjusted(3, 3, -3, -3);
    // Taking the inner rectangle away twice, once shortened at the sides and once at top and
    // bottom, cuts out a cross and leaves the four corner squares in the region. A radius of 12
    // leaves squares of 16 pixels.
    return QRegion(band.adjusted(-2, -2, 2, 2)) - inner.adjusted(corner, 0, -corner, 0) -
           inner.adjusted(0, corner, 0, -corner);
}

int GridGeometry::cellWidth(int index, const Layout& layout)
{
    return index >= 0 ? cellRect(index, layout, 0).width() : int(std::lround(layout.cellWidth));
}
