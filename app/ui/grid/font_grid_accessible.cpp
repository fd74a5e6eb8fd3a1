/*
 * Presents the grid to assistive technology as a list of the cards on screen, with a check box and
 * a heart as children of a card. install() registers the factory through which Qt makes a
 * FontGridAccessible for a view; that object creates card items on demand in item() and remembers
 * their ids in m_items. An item holds its family's name rather than a row and looks the row up
 * when asked, so it stays right when the list is sorted or reloaded. The notify functions send
 * changes the other way, and do nothing while no assistive technology is active.
 */
#include "font_grid_accessible.h"

#include "font_grid_view.h"
#include "font_list_model.h"
#include "l10n/app_localizations.h"

#include <QPointer>
#include <QWindow>

using Part = FontPreviewCard::Part;

namespace {

// A card of the grid, or its check box or heart (part checkBox or favoriteButton).
class CardItem final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CardItem(FontGridView* view, QString family, Part part)
        : m_view(view), m_family(std::move(family)), m_part(part)
    {}

    const QString& family() const { return m_family; }
    Part part() const { return m_part; }

    // An item whose family left the list turns invalid but stays registered; it is valid again if
    // the family returns before forgetGoneFamilies() drops it.
    bool isValid() const override { return index() >= 0; }
    // No QObject stands behind a card, so Qt can't find its window by itself and window() has to
    // supply it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override
    {
        if (!m_view)
            return nullptr;
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(m_view);
        // A card's parent is the grid; a check box or heart goes on to its card, fetched through
        // item() so that it is the same object the grid hands out.
        if (m_part == Part::none || !grid)
            return grid;
        auto* list = dynamic_cast<FontGridAccessible*>(grid);
        return list ? list->item(m_family, Part::none) : grid;
    }
    // The order, check box 0 and heart 1, is shared with child() and indexOfChild(); a change to
    // one must be made in all three.
    int childCount() const override { return m_part == Part::none && isValid() ? 2 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        if (m_part != Part::none || index < 0 || index > 1 || !isValid())
            return nullptr;
        auto* grid = dynamic_cast<FontGridAccessible*>(QAccessible::queryAccessibleInterface(m_view));
        return grid ? grid->item(m_family, index == 0 ? Part::checkBox : Part::favoriteButton) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Compared by family and part rather than by pointer.
        const auto* item = dynamic_cast<const CardItem*>(child);
        if (m_part != Part::none || !item || item->m_family != m_family)
            return -1;
        return item->m_part == Part::checkBox ? 0 : item->m_part == Part::favoriteButton ? 1 : -1;
    }
    // Takes screen coordinates, the same as rect() returns. A point on the card outside both parts
    // gives null, which means the card itself.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* part = child(i);
            if (part && part->rect().contains(x, y))
                return part;
        }
        return nullptr;
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Description && m_part == Part::none && index() >= 0)
            return m_view->card(index()).foreignCharactersText();
        if (type != QAccessible::Name || !isValid())
            return {};
        const AppLocalizations& l10n = AppLocalizations::current();
        switch (m_part) {
        case Part::checkBox:
            return l10n.selectForComparison();
        case Part::favoriteButton:
            return l10n.favorite();
        default: {
            const int at = index();
            // A family card says what its header says: the family and the number of its styles.
            const QString name = at >= 0 ? m_view->card(at).headerName() : m_family;
            // At most one mark is added: a family that is not installed is not also called
            // disabled.
            if (at >= 0 && m_view->model()->isNotInstalled(at))
                return QStringLiteral("%1, %2").arg(name, l10n.notInstalled());
            if (at >= 0 && m_view->model()->isDisabled(at))
                return QStringLiteral("%1, %2").arg(name, l10n.disabledMark());
            return name;
        }
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const int at = index();
        if (at < 0)
            return {};
        // cellRect() is in viewport coordinates, so the corner is mapped to the screen while the
        // size carries over unchanged.
        const QRect cell = m_view->cellRect(at);
        const FontPreviewCard card = m_view->card(at);
        const QRect local = m_part == Part::checkBox         ? card.checkBoxRect(cell)
                            : m_part == Part::favoriteButton ? card.favoriteRect(cell)
                                                             : cell;
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        switch (m_part) {
        case Part::checkBox:
            return QAccessible::CheckBox;
        case Part::favoriteButton:
            return QAccessible::Button;
        default:
            return QAccessible::ListItem;
        }
    }

    // Checked and selected mean different things here: a card is checked when the model has it
    // selected, and selected when it is the current one. The check box repeats the card's checked
    // state, while the heart's follows the favorite mark. A card scrolled away stays valid but is
    // reported as invisible and off screen.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const int at = index();
        if (at < 0) {
            state.invalid = true;
            return state;
        }
        const FontListModel* model = m_view->model();
        if (!m_view->visibleCards().contains(at)) {
            state.invisible = true;
            state.offscreen = true;
        }
        state.checkable = true;
        if (m_part == Part::favoriteButton) {
            state.checked = model->isFavorite(at);
        } else {
            state.checked = model->isSelected(at);
        }
        if (m_part == Part::none) {
            state.focusable = true;
            state.selectable = true;
            state.focused = m_view->hasFocus() && m_view->currentIndex() == at;
            state.selected = m_view->currentIndex() == at;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Cast to the action base before becoming void*, because the second base lies at another
        // address than the object and the caller casts the pointer straight back to that type.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid())
            return {};
        switch (m_part) {
        case Part::checkBox:
            return {toggleAction()};
        case Part::favoriteButton:
            return {pressAction(), toggleAction()};
        default:
            return {toggleAction(), setFocusAction(), showMenuAction()};
        }
    }
    void doAction(const QString& name) override
    {
        const int at = index();
        // Checking against actionNames() keeps a part from taking its card's actions: a check box,
        // for one, ignores a request to set focus.
        if (at < 0 || !actionNames().contains(name))
            return;
        // Press and toggle do the same for the heart, so the name is not looked at.
        if (m_part == Part::favoriteButton)
            m_view->toggleFavorite(at);
        else if (name == toggleAction())
            m_view->toggleSelection(at);
        else if (name == setFocusAction()) {
            // Made current before the focus arrives, so that focusChild() already names this card
            // by then.
            m_view->setCurrentIndex(at);
            // Asked by assistive technology, so the window may not be the active one yet.
            m_view->activateWindow();
            m_view->setFocus(Qt::OtherFocusReason);
        } else if (name == showMenuAction()) {
            m_view->activateWindow();
            m_view->requestCardMenu(at);
        }
    }
    // These names only describe the keys and bind nothing, so they have to follow what the view
    // handles.
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (m_part == Part::none && name == toggleAction())
            return {QStringLiteral("Space")};
        if (m_part == Part::favoriteButton && name == pressAction())
            return {QStringLiteral("F")};
        if (m_part == Part::none && name == showMenuAction())
            return {QStringLiteral("Menu"), QStringLiteral("Shift+F10")};
        return {};
    }

private:
    // Where the card stands in the list now; -1 when its family is gone or it has no card.
    int index() const
    {
        // The view may be destroyed while an item lives on. Methods that use m_view after getting
        // a row of 0 or more rely on this check.
        if (!m_view)
            return -1;
        const int at = m_view->model()->rowOf(m_family);
        return m_view->hasCard(at) ? at : -1;
    }

    QPointer<FontGridView> m_view;
    QString m_family;
    Part m_part;
};

QAccessibleInterface* gridFactory(const QString& className, QObject* object)
{
    // Qt tries the object's class name and then its base classes' names, so a subclass of the view
    // is matched as well. Null lets other factories answer.
    if (className == QLatin1String("FontGridView")) {
        if (auto* view = qobject_cast<FontGridView*>(object))
            return new FontGridAccessible(view);
    }
    return nullptr;
}

} // namespace

FontGridAccessible::FontGridAccessible(FontGridView* view) : QAccessibleWidget(view, QAccessible::List) {}

FontGridAccessible::~FontGridAccessible()
{
    // Registered items belong to Qt's cache and have no QObject whose end would remove them, so
    // they are deleted by id here.
    for (QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
}

void FontGridAccessible::install()
{
    // The static's initializer runs once, however often install() is called.
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void FontGridAccessible::notifyCardChanged(FontGridView* view, const QString& family, bool selection,
                                           bool favorite)
{
    if (!QAccessible::isActive())
        return;
    auto* grid = dynamic_cast<FontGridAccessible*>(QAccessible::queryAccessibleInterface(view));
    if (!grid)
        return;
    QAccessible::State checked;
    // The flag says which state changed, not its new value; a listener reads that from state().
    checked.checked = true;
    const auto tell = [&](Part part) {
        QAccessibleStateChangeEvent event(grid->item(family, part), checked);
        QAccessible::updateAccessibility(&event);
    };
    // Both the card and its check box show the selection in state(), so both are announced.
    if (selection) {
        tell(Part::none);
        tell(Part::checkBox);
    }
    if (favorite)
        tell(Part::favoriteButton);
}

void FontGridAccessible::notifyCardsReordered(FontGridView* view)
{
    if (!QAccessible::isActive())
        return;
    // The items themselves are left alone, as they find their new rows by family.
    QAccessibleEvent reorder(view, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

void FontGridAccessible::notifyFocus(FontGridView* view)
{
    if (!QAccessible::isActive() || !view->hasFocus())
        return;
    QAccessibleEvent focus(view, QAccessible::Focus);
    // The child is a position among the visible cards, not a row: with rows 10 to 15 visible and
    // 12 current it is 2. A current card off screen gives -1, which stands for the grid itself.
    focus.setChild(int(view->visibleCards().indexOf(view->currentIndex())));
    QAccessible::updateAccessibility(&focus);
}

FontGridView* FontGridAccessible::view() const
{
    // The constructor accepts nothing but a FontGridView, so the cast needs no check.
    return static_cast<FontGridView*>(widget());
}

int FontGridAccessible::childCount() const
{
    return int(view()->visibleCards().size());
}

// The index counts visible cards, so the same index names another card after a scroll.
QAccessibleInterface* FontGridAccessible::child(int index) const
{
    const QList<int> cards = view()->visibleCards();
    if (index < 0 || index >= cards.size())
        return nullptr;
    return item(view()->model()->family(cards[index]), Part::none);
}

int FontGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Check boxes and hearts are children of their card, not of the grid, hence -1 for them, as
    // for a card that is not visible.
    const auto* card = dynamic_cast<const CardItem*>(child);
    if (!card || card->part() != Part::none)
        return -1;
    const int at = view()->model()->rowOf(card->family());
    return at < 0 ? -1 : int(view()->visibleCards().indexOf(at));
}

QAccessibleInterface* FontGridAccessible::childAt(int x, int y) const
{
    // The point comes in screen coordinates, but cellRect() works in the viewport's.
    const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
    for (int index : view()->visibleCards()) {
        if (view()->cellRect(index).contains(point))
            return item(view()->model()->family(index), Part::none);
    }
    return nullptr;
}

QAccessibleInterface* FontGridAccessible::focusChild() const
{
    // The current card is returned even when it is scrolled off screen.
    const int current = view()->currentIndex();
    if (!view()->hasFocus() || current < 0)
        return nullptr;
    return item(view()->model()->family(current), Part::none);
}

QAccessibleInterface* FontGridAccessible::item(const QString& family, FontPreviewCard::Part part) const
{
    // One object per family and part, so a client asking twice gets the same id. A key not yet in
    // m_items yields id 0, for which Qt has no interface, and the item is then made.
    const QPair<QString, int> key(family, int(part));
    if (QAccessibleInterface* known = QAccessible::accessibleInterface(m_items.value(key)))
        return known;
    // Swept before the insert, so the new item can't be among those dropped.
    forgetGoneFamilies();
    auto* made = new CardItem(view(), family, part);
    // Registering hands the item to Qt and gives the id by which events refer to it.
    m_items.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

// Items are kept while their family is listed; after many reloads the ones of families that left
// are dropped, so the kept items stay about as many as the listed cards that were ever on screen.
void FontGridAccessible::forgetGoneFamilies() const
{
    const QStringList& families = view()->model()->families();
    // A family has up to three items: card, check box and heart. With 1000 families nothing is
    // swept below 3256 items. A sweep leaves at most three per listed family, so with the list
    // unchanged at least 256 new items come before the next one.
    if (m_items.size() < 3 * families.size() + 256)
        return;
    // A set, because searching the list itself for every item would cost items times families.
    const QSet<QString> listed(families.begin(), families.end());
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (listed.contains(it.key().first)) {
            ++it;
        } else {
            // Deleted before the erase, which removes the entry holding the id and returns the
            // next one; that is why the loop header does not advance.
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_items.erase(it);
        }
    }
}
