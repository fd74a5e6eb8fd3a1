#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <functional>

// Where a card's parts lie in its cell: the header with the check box, the name, the optional marks and
// the heart, and below it the picture area and the sample texts placed in it. Pure arithmetic on
// rectangles; what depends on fonts (the marks' widths, the texts' drawn sizes) is measured by
// FontPreviewCard and handed in.
class CardGeometry final {
public:
    enum class Part { none, checkBox, favoriteButton, text };
    struct Hit {
        Part part = Part::none;
        // The text's index when part is text, else -1.
        int textIndex = -1;
        bool operator==(const Hit&) const = default;
    };
    // The widths of the header's optional marks as the interface's font sets them; 0 for a mark the card
    // does not show.
    struct Marks {
        int foreignMark = 0;
        int notInstalled = 0;
    };

    static constexpr int headerHeight = 26;
    static constexpr int pictureGap = 4;
    static constexpr int nameGap = 4;
    static constexpr int foreignMarkHeight = 18;

    static QRect headerRect(const QRect& cell);
    static QRect checkBoxRect(const QRect& cell);
    static QRect favoriteRect(const QRect& cell);
    // Left of the heart; empty without a mark or when the name would keep less room than the mark takes.
    static QRect foreignMarkRect(const QRect& cell, const Marks& marks);
    // Between the name and the foreign characters' mark, or the heart when there is none.
    static QRect notInstalledRect(const QRect& cell, const Marks& marks);
    static QRect nameRect(const QRect& cell, const Marks& marks);
    // The picture area below the header, shaped as the image of that size (twice as wide as high without
    // one).
    static QRect pictureRect(const QRect& cell, QSize imageSize);
    // A text's block of that size at its relative position (0..1 on each axis) in the picture area.
    static QRectF placeBlock(QPointF position, const QRect& picture, QSizeF block);
    // The part under the point among textCount texts in the picture area of a card whose image has that
    // size; textRect gives a text's block (empty while it is not drawn). Where texts overlap the later one
    // is on top and wins, and earlier ones are not asked.
    // Whether a double click there asks for the card's details: on the header, but not on the check box or
    // the heart, which take a double click as two clicks.
    static bool opensDetails(QPointF point, const QRect& cell);
    static Hit hitTest(QPointF point, const QRect& cell, QSize imageSize, int textCount,
                       const std::function<QRectF(int index)>& textRect);
};
