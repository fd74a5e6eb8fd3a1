/*
 * Lays the families out as a scrolling grid of equal cells and paints only the cards in view. New
 * values and a new size both go through relayout(), which works out the cells, sets the scroll
 * range and reports the visible families. Cell positions and hit tests all derive from that layout
 * and the scroll bar. Clicks and drags become signals and leave m_values alone, so their effect
 * shows once the owner passes new values.
 */
#include "font_grid_view.h"

#include "card_render_cache.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

FontGridView::FontGridView(QWidget* parent)
    : QAbstractScrollArea(parent), m_cache(std::make_unique<CardRenderCache>())
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    viewport()->setAutoFillBackground(false);
}

// Deleting through the unique_ptr needs the complete CardRenderCache, which is included here.
FontGridView::~FontGridView() = default;

FontGridView::Layout FontGridView::layoutFor(int viewportWidth, int count, double cardWidth, double aspectRatio,
                                             int rightInset)
{
    Layout layout;
    // Insets wider than the viewport would make this negative; at least 1 keeps the cell width
    // above zero for a single column.
    const double usable = std::max(1.0, double(viewportWidth - inset - rightInset));
    // As many columns as fit when no cell is wider than the card width.
    layout.columns = std::max(1, int(std::ceil(usable / (cardWidth + spacing))));
    // The column count is rounded up and the cells shrink to fill the row. With 1000 usable, a
    // card width of 300 and a spacing of 10, 1000 / 310 rounds up to 4 columns of (1000 - 30) / 4
    // = 242.5.
    layout.cellWidth = (usable - spacing * (layout.columns - 1)) / layout.columns;
    layout.cellHeight = layout.cellWidth / (aspectRatio > 0 ? aspectRatio : 1.5);
    // Division rounded up: 10 families in 4 columns give 13 / 4 = 3 rows.
    const int rows = (count + layout.columns - 1) / layout.columns;
    layout.contentHeight =
        rows == 0 ? 0 : int(std::ceil(2 * inset + rows * layout.cellHeight + (rows - 1) * spacing));
    return layout;
}

void FontGridView::setValues(Values values)
{
    m_values = std::move(values);
    relayout();
    // Needed even when the layout stays the same, since texts, favourites or the selection may
    // differ.
    viewport()->update();
}

// The order matters: the range needs the new content height, and the report needs the scroll
// position that setRange() may have pulled back.
void FontGridView::relayout()
{
    m_layout = layoutFor(viewport()->width(), int(m_values.families.size()), m_values.cardWidth,
                         m_values.cellAspectRatio, m_values.rightInset);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, m_layout.contentHeight - viewport()->height()));
    reportVisibleFamilies();
}

// Gives viewport coordinates, so a cell scrolled partly off the top has a negative y. The index is
// not checked against the number of families.
QRect FontGridView::cellRect(int index) const
{
    const int row = index / m_layout.columns;
    const int column = index % m_layout.columns;
    const double x = inset + column * (m_layout.cellWidth + spacing);
    const double y = inset + row * (m_layout.cellHeight + spacing) - verticalScrollBar()->value();
    return QRectF(x, y, m_layout.cellWidth, m_layout.cellHeight).toAlignedRect();
}

QList<int> FontGridView::visibleIndexes() const
{
    QList<int> indexes;
    const int count = int(m_values.families.size());
    if (count == 0 || m_layout.cellHeight <= 0)
        return indexes;
    // A row takes up its height plus the gap below. With a pitch of 210, an inset of 10, a scroll
    // position of 640 and a viewport 400 high, the rows run from 630 / 210 = 3 to 1030 / 210, cut
    // to 4.
    const double rowPitch = m_layout.cellHeight + spacing;
    const int top = verticalScrollBar()->value();
    const int firstRow = std::max(0, int((top - inset) / rowPitch));
    const int lastRow = int((top + viewport()->height() - inset) / rowPitch);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < m_layout.columns; ++column) {
            const int index = row * m_layout.columns + column;
            // The last row may be partly filled, and the viewport may reach past the content.
            if (index >= count)
                return indexes;
            indexes.append(index);
        }
    }
    return indexes;
}

// In compare mode an unselected family keeps its cell but leaves it blank, so the other cards stay
// where they are.
bool FontGridView::hasCard(int index) const
{
    if (index < 0 || index >= m_values.families.size())
        return false;
    return !m_values.isCompareMode || m_values.selected.contains(m_values.families[index]);
}

// Cards are built anew for each paint or press; the costly parts live in m_cache. The index must
// be valid.
FontPreviewCard FontGridView::cardAt(int index) const
{
    const QString& family = m_values.families[index];
    // A family whose face is still being prepared shows its header and picture without texts.
    const TextStyle style = m_values.styles.value(family);
    return FontPreviewCard({family, style, m_values.previewTexts, m_values.background, m_values.cardWidth,
                            m_values.favorites.contains(family), m_values.selected.contains(family)});
}

void FontGridView::reportVisibleFamilies()
{
    QStringList visible;
    for (int index : visibleIndexes()) {
        if (hasCard(index))
            visible.append(m_values.families[index]);
    }
    if (visible != m_lastVisible) {
        // Stored before the signal: a listener that answers with setValues() comes back here
        // through relayout() and finds nothing new to report.
        m_lastVisible = visible;
        emit visibleFamiliesChanged(visible);
    }
}

void FontGridView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // The viewport does not fill itself, so gaps and blank cells get their colour here.
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    for (int index : visibleIndexes()) {
        if (!hasCard(index))
            continue;
        const QRect cell = cellRect(index);
        if (!cell.intersects(event->rect()))
            continue;
        painter.save();
        painter.setClipRect(cell);
        cardAt(index).paint(painter, cell, *m_cache);
        painter.restore();
    }
}

void FontGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

// Repaints the whole viewport instead of shifting its pixels; the cells take their new places from
// the scroll bar.
void FontGridView::scrollContentsBy(int, int)
{
    reportVisibleFamilies();
    viewport()->update();
}

// Gives -1 for the gaps between cells and for cells left blank in compare mode.
int FontGridView::indexAt(QPoint point) const
{
    for (int index : visibleIndexes()) {
        if (cellRect(index).contains(point))
            return hasCard(index) ? index : -1;
    }
    return -1;
}

void FontGridView::mousePressEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position().toPoint());
    if (index < 0 || event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const QRect cell = cellRect(index);
    const FontPreviewCard card = cardAt(index);
    // Uses the same cell, cache and pixel ratio as painting, so that a hit matches what is on
    // screen.
    const FontPreviewCard::Hit hit = card.hitTest(event->position(), cell, *m_cache, devicePixelRatioF());
    const QString& family = m_values.families[index];
    switch (hit.part) {
    case FontPreviewCard::Part::checkBox:
        // Sends the state wanted, the opposite of the present one, whereas favoriteToggled() names
        // only the family.
        emit selectionChanged(family, !m_values.selected.contains(family));
        break;
    case FontPreviewCard::Part::favoriteButton:
        emit favoriteToggled(family);
        break;
    case FontPreviewCard::Part::text:
        // The drag gets the picture's rectangle as it is at the press, in viewport coordinates
        // like the later mouse positions.
        m_drag.press(hit.textIndex, card.pictureRect(cell));
        break;
    case FontPreviewCard::Part::none:
        break;
    }
}

void FontGridView::mouseMoveEvent(QMouseEvent* event)
{
    // Without a result from the drag the event goes on to the base class.
    if (const auto move = m_drag.move(event->position()))
        emit textPositionChanged(move->textIndex, move->position);
    else
        QAbstractScrollArea::mouseMoveEvent(event);
}

void FontGridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_drag.release())
        QAbstractScrollArea::mouseReleaseEvent(event);
}
