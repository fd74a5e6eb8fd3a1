/*
 * Turns pointer coordinates into a held text's new position and a header press into a card drag.
 * The two gestures keep separate indices, where -1 means nothing is held, and one release ends
 * both.
 */
#include "card_drag_tracker.h"

#include <utility>

namespace {

double fraction(double offset, double length)
{
    // An empty area, or a pointer coordinate that is not a number, pins the text to the start.
    if (!(length > 0) || !(offset > 0))
        return 0.0;
    return offset >= length ? 1.0 : offset / length;
}

} // namespace

bool CardDragTracker::press(int textIndex, const QRectF& pictureArea)
{
    if (isDragging() || textIndex < 0)
        return false;
    m_textIndex = textIndex;
    m_pictureArea = pictureArea;
    return true;
}

std::optional<CardDragTracker::Move> CardDragTracker::move(QPointF point) const
{
    if (!isDragging())
        return std::nullopt;
    return Move{m_textIndex, positionForPoint(point, m_pictureArea)};
}

bool CardDragTracker::release()
{
    m_headerIndex = -1;
    // Read before the index is reset, since isDragging() looks at m_textIndex; a pending header
    // press alone does not count as dragging.
    const bool wasDragging = isDragging();
    m_textIndex = -1;
    m_pictureArea = QRectF();
    return wasDragging;
}

QPointF CardDragTracker::positionForPoint(QPointF point, const QRectF& pictureArea)
{
    return QPointF(fraction(point.x() - pictureArea.left(), pictureArea.width()),
                   fraction(point.y() - pictureArea.top(), pictureArea.height()));
}

void CardDragTracker::pressHeader(int index, QPointF point)
{
    m_headerIndex = index;
    m_headerPress = point;
}

std::optional<int> CardDragTracker::headerDragged(QPointF point, bool held, int distance)
{
    if (m_headerIndex < 0 || !held || (point - m_headerPress).manhattanLength() < distance)
        return std::nullopt;
    // Handing out the index also clears it, so further moves of the same press return nothing.
    return std::exchange(m_headerIndex, -1);
}
