#pragma once

#include "font_preview_card.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPair>

class FontGridView;

// What a screen reader sees of the card grid, which paints its cards instead of making a widget of
// each: a list whose items are the visible cards, each with its check box and favourite button as
// children. An item knows its card by family name and looks it up at every call, so an item whose
// family left the list reports itself invalid instead of speaking for another card, and an item that
// scrolled away reports itself off screen.
class FontGridAccessible final : public QAccessibleWidget {
public:
    explicit FontGridAccessible(FontGridView* view);
    ~FontGridAccessible() override;

    // Registers the factory with QAccessible; later calls do nothing.
    static void install();
    // Tells assistive technology that a card's tick or heart changed.
    static void notifyCardChanged(FontGridView* view, const QString& family, bool selection, bool favorite);
    // Tells assistive technology that other cards are on screen: the list's children changed.
    static void notifyCardsReordered(FontGridView* view);
    // Tells assistive technology that the view's current card has the focus, while the view has it.
    static void notifyFocus(FontGridView* view);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The item of the family's card (part none) or of one of its parts (checkBox, favoriteButton).
    // Made on first use and kept, so that assistive technology sees the same object each time.
    QAccessibleInterface* item(const QString& family, FontPreviewCard::Part part) const;

private:
    FontGridView* view() const;
    void forgetGoneFamilies() const;

    mutable QHash<QPair<QString, int>, QAccessible::Id> m_items;
};
