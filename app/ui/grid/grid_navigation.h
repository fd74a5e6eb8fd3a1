#pragma once

#include <functional>
#include <optional>

// Which card the keys and a new list make current, over count entries laid out in columns of which some
// have no card (in compare mode only the selected families have one). The arrow keys step to the nearest
// card that way, up and down by a row; Page Up and Page Down by a page of rows; Home and End to the first
// and last card. Knows no widget, so the rules are tested as tables.
class GridNavigation final {
public:
    using HasCard = std::function<bool(int index)>;

    // What a key does to the current card itself, rather than moving it.
    enum class CardAction { none, toggleSelection, openMenu, openDetails, toggleFavorite };
    // Space ticks, the Menu key and Shift+F10 open the menu, Enter the details, F the heart; with Ctrl, Alt
    // or Meta held only the menu keys act. key: a Qt::Key; modifiers: Qt::KeyboardModifiers as an int.
    static CardAction cardAction(int key, int modifiers);

    GridNavigation(int count, int columns, HasCard hasCard);

    // The nearest entry with a card from index on, stepping by step; -1 when there is none.
    int cardFrom(int index, int step) const;
    // Where a press of the key (a Qt::Key) moves the current card from (-1: none yet), -1 when no card can
    // be current; nothing when the key does not move it.
    std::optional<int> target(int key, int from, int rowsPerPage) const;
    // The current card after the list changed: the entry of its family (row, -1 once the family is gone),
    // else the card now nearest to where it was (previous, -1 when there was none); a family that lost its
    // card hands on to a neighbour.
    int followed(int row, int previous) const;

private:
    int m_count;
    int m_columns;
    HasCard m_hasCard;
};
