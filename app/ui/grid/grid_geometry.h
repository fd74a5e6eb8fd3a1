#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>

// Where the grid's cells lie, from the viewport's size and scroll position alone: the columns and the
// cells' size for a card width, the rectangle of an entry, the entries a viewport shows and how many rows
// a page holds. The view asks it for every paint, scroll and key; nothing here knows a widget.
class GridGeometry final {
public:
    struct Layout {
        int columns = 1;
        double cellWidth = 0;
        double cellHeight = 0;
        int contentHeight = 0;
    };
    static constexpr int spacing = 8;
    static constexpr int inset = 8;

    // Cells for count entries in a viewport of that width, right of which rightInset pixels stay free (the
    // scroll bar's room). With the background's size known the cells fit its picture at their own width,
    // else they take the aspect ratio. An exact picture size, when given, lays them out as exactLayoutFor.
    static Layout layoutFor(int viewportWidth, int count, double cardWidth, double aspectRatio,
                            int rightInset, QSize imageSize = {}, QSize exactPicture = {});
    // Cells of exactly that picture size under the card's header, as many to a row as fit: the cards seen at
    // the size a viewer gets them, however wide the viewport is.
    static Layout exactLayoutFor(int viewportWidth, int count, QSize picture, int rightInset);
    // The width of entry i's cell, the layout's cell width for an entry it does not hold (-1).
    static int cellWidth(int index, const Layout& layout);
    // Entry i's cell in viewport coordinates with the content scrolled down by scrollTop.
    static QRect cellRect(int index, const Layout& layout, int scrollTop);
    // Entries whose cells intersect a viewport of that height, in order.
    static QList<int> visibleIndexes(const Layout& layout, int count, int scrollTop, int viewportHeight);
    // The visible entry whose cell holds the point, -1 when none does (the spacing between cells).
    static int indexAt(QPoint point, const Layout& layout, int count, int scrollTop, int viewportHeight);
    // Whole rows a viewport of that height shows, at least one: what Page Up and Page Down step by.
    static int rowsPerPage(const Layout& layout, int viewportHeight);
    // How far to scroll down (up when negative) to show the whole cell in a viewport of that height, with
    // room for the focus ring in the spacing above and below; 0 when it is shown.
    static int scrollToShow(const QRect& cell, int viewportHeight);
    // Where the focus ring around a card of that height in the cell is stroked (the whole cell when the
    // height is 0): in the spacing around the card, so the ring covers nothing of it.
    static QRectF focusRing(const QRect& cell, int cardHeight);
    // The pixels a ring stroked there touches, for a card of that corner radius.
    static QRegion focusRingArea(const QRectF& ring, int cornerRadius);
};
