/*
 * Decides which entry becomes current after a key press or a list change, by index arithmetic over
 * rows of equal length. A first guess at the index goes to cardFrom, which walks on to an entry
 * that has a card, so target and followed differ mainly in where they start and which way they
 * look. What a key does to the card itself is answered separately by cardAction, which needs no
 * instance.
 */
#include "grid_navigation.h"

#include <Qt>

#include <algorithm>

// target divides by the column count, so it is raised to at least 1.
GridNavigation::GridNavigation(int count, int columns, HasCard hasCard)
    : m_count(count), m_columns(std::max(1, columns)), m_hasCard(std::move(hasCard))
{}

// A start outside the list gives -1 without asking m_hasCard, which lets callers pass from - 1 or
// from - columns unchecked. step must not be 0, or an entry without a card would be tested
// forever.
int GridNavigation::cardFrom(int index, int step) const
{
    for (; index >= 0 && index < m_count; index += step) {
        if (m_hasCard(index))
            return index;
    }
    return -1;
}

std::optional<int> GridNavigation::target(int key, int from, int rowsPerPage) const
{
    const int count = m_count;
    const int columns = m_columns;
    switch (key) {
    case Qt::Key_Left:
        return from < 0 ? cardFrom(0, 1) : cardFrom(from - 1, -1);
    case Qt::Key_Right:
        return from < 0 ? cardFrom(0, 1) : cardFrom(from + 1, 1);
    case Qt::Key_Up:
        return from < 0 ? cardFrom(0, 1) : cardFrom(from - columns, -1);
    case Qt::Key_Down: {
        // In the last row Down stays where it is, while Left, Right and Up give -1 when they run
        // off the list.
        if (from < 0 || from / columns == (count - 1) / columns)
            return from < 0 ? cardFrom(0, 1) : from;
        // Below a card of the last full row may stand only a shorter row: step onto its last card.
        const int below = std::min(from + columns, count - 1);
        // With 10 entries in 4 columns, Down from 7 aims at 11, is held to 9 and lands on the last
        // entry.
        const int target = cardFrom(below, 1) >= 0 ? cardFrom(below, 1) : cardFrom(below, -1);
        return std::max(target, from);
    }
    case Qt::Key_PageUp:
        return cardFrom(std::max(0, from - rowsPerPage * columns), 1);
    case Qt::Key_PageDown:
        return cardFrom(std::min(count - 1, std::max(0, from) + rowsPerPage * columns), -1);
    case Qt::Key_Home:
        return cardFrom(0, 1);
    case Qt::Key_End:
        return cardFrom(count - 1, -1);
    default:
        return std::nullopt;
    }
}

int GridNavigation::followed(int row, int previous) const
{
    int current = row;
    if (current < 0 && previous >= 0 && m_count > 0) {
        const int place = std::min(previous, m_count - 1);
        current = cardFrom(place, 1) >= 0 ? cardFrom(place, 1) : cardFrom(place, -1);
    }
    // An entry that lost its card looks backwards first, whereas a vanished entry looks forwards
    // from its old place first.
    if (current >= 0 && !m_hasCard(current))
        current = cardFrom(current, -1) >= 0 ? cardFrom(current, -1) : cardFrom(current, 1);
    return current;
}

GridNavigation::CardAction GridNavigation::cardAction(int key, int modifiers)
{
    // Shift and the keypad flag are not tested, so Shift+Space and the keypad's Enter still act.
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (key) {
    case Qt::Key_Space:
        return plain ? CardAction::toggleSelection : CardAction::none;
    case Qt::Key_Menu:
        return CardAction::openMenu;
    case Qt::Key_F10:
        return modifiers == Qt::ShiftModifier ? CardAction::openMenu : CardAction::none;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return plain ? CardAction::openDetails : CardAction::none;
    case Qt::Key_F:
        return plain ? CardAction::toggleFavorite : CardAction::none;
    default:
        return CardAction::none;
    }
}
