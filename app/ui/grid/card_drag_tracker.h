#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

// The pointer rules for dragging a sample text on a card: a press on a text's block takes hold of that
// text, every move while held reports the text's new position (also outside the text and the card),
// the release lets go; moves without a press report nothing. A press on a card's header instead becomes a
// drag of the whole card once the pointer has gone the start distance. The grid view feeds it its mouse
// events.
class CardDragTracker final {
public:
    struct Move {
        int textIndex;
        // Fractions of the picture area, each in [0, 1].
        QPointF position;
        bool operator==(const Move&) const = default;
    };

    // Takes hold of the text (textIndex >= 0, from the card's hit test) shown in the picture area.
    // A press while a text is held, or not on a text, is ignored. Returns whether a drag started.
    bool press(int textIndex, const QRectF& pictureArea);
    std::optional<Move> move(QPointF point) const;
    // Returns whether a text was held.
    bool release();

    // A press on the header of the card at index, at point.
    void pressHeader(int index, QPointF point);
    // The card to drag out, once, when a move with the button held has gone distance from the press.
    std::optional<int> headerDragged(QPointF point, bool held, int distance);

    bool isDragging() const { return m_textIndex >= 0; }
    int textIndex() const { return m_textIndex; }
    QRectF pictureArea() const { return m_pictureArea; }

    // The absolute position the pointer asks for: its place in the picture area as fractions, clamped.
    static QPointF positionForPoint(QPointF point, const QRectF& pictureArea);

private:
    int m_textIndex = -1;
    QRectF m_pictureArea;
    int m_headerIndex = -1;
    QPointF m_headerPress;
};
