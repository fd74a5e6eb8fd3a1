/*
 * Connects the page's filter bar, card menu and actions to the collections and duplicates of the
 * workspace. The constructor makes the duplicates state and the two helpers and wires requests
 * from the bar and the menu to them. Changes in the collections, the duplicates or the switch
 * action all come out as the one changed() signal. addTo() then reads the current state into the
 * values the filter bar shows, so nothing shown is cached here.
 */
#include "library_wiring.h"

#include "font_preview_page.h"
#include "l10n/app_localizations.h"
#include "ui/actions/card_menu.h"
#include "ui/actions/collection_actions.h"
#include "ui/actions/duplicates_opener.h"
#include "ui/actions/font_remove_action.h"
#include "ui/actions/font_switch_action.h"
#include "ui/actions/workspace_questions.h"
#include "ui/widgets/message_bar.h"
#include "workspace/collections_state.h"
#include "workspace/duplicates_state.h"

// The opener takes a reference to the duplicates state, so that state must be made first; the
// members are declared in this order in the header, which is what decides it.
LibraryWiring::LibraryWiring(FontPreviewPage& page)
    : QObject(&page), m_page(page), m_duplicates(new DuplicatesState(page.state(), this)),
      m_duplicatesOpener(new DuplicatesOpener(page.state(), *m_duplicates, *page.removeAction(), &page)),
      m_collectionActions(
          new CollectionActions(page.state(), *page.cardExporter(), *page.installAction(), &page))
{
    CollectionsState* collections = &page.state().collections();
    FontFilterBar* bar = page.filterBar();
    CardMenu* menu = page.cardMenu();
    menu->setCollections(collections);
    menu->setDuplicatesOpener(m_duplicatesOpener);
    m_collectionActions->setSwitchAction(page.switchAction());
    m_duplicatesOpener->setSwitchAction(page.switchAction());
    connect(collections, &CollectionsState::message, page.messageBar(), &MessageBar::showMessage);
    connect(collections, &CollectionsState::changed, this, &LibraryWiring::changed);
    connect(m_duplicates, &DuplicatesState::changed, this, &LibraryWiring::changed);
    // The page can have no switch action, and connecting to a null sender is avoided here.
    if (page.switchAction())
        connect(page.switchAction(), &FontSwitchAction::changed, this, &LibraryWiring::changed);

    // Shared by the card menu and the filter bar, so both ask for a new collection in the same
    // way. The page is passed along with the families to put in it.
    const auto newCollection = [this, collections](const QStringList& families) {
        WorkspaceQuestions::newCollection(&m_page, *collections, families);
    };
    connect(menu, &CardMenu::newCollectionRequested, this, newCollection);
    connect(bar, &FontFilterBar::newCollectionRequested, this, newCollection);
    // An empty name stands for no chosen collection and clears the filter; addTo() maps a missing
    // filter back to an empty name.
    connect(bar, &FontFilterBar::collectionChosen, collections, [collections](const QString& name) {
        collections->setFilter(name.isEmpty() ? std::nullopt : std::optional(name));
    });
    connect(bar, &FontFilterBar::renameCollectionRequested, this, [this, collections](const QString& name) {
        WorkspaceQuestions::renameCollection(&m_page, *collections, name);
    });
    connect(bar, &FontFilterBar::deleteCollectionRequested, this, [this, collections](const QString& name) {
        WorkspaceQuestions::deleteCollection(&m_page, *collections, name);
    });
    connect(bar, &FontFilterBar::familiesDropped, this,
            [this, collections](const QString& name, const QStringList& families) {
                // The message below appears only when add() reports success.
                if (!collections->add(name, families))
                    return;
                // Long drops are shortened: families A, B, C, D and E are shown as "A, B, C, …",
                // while three families are listed in full without the ellipsis.
                constexpr int namesShown = 3;
                QString shown = families.mid(0, namesShown).join(QStringLiteral(", "));
                if (families.size() > namesShown)
                    shown += QStringLiteral(", …");
                // Both values go into one arg() call, so a "%1" or "%2" inside a collection's name
                // is not taken for a placeholder.
                m_page.messageBar()->showMessage(
                    AppLocalizations::current().addedToCollection().arg(name, shown));
            });
    CollectionActions* actions = m_collectionActions;
    connect(bar, &FontFilterBar::exportCollectionRequested, actions, &CollectionActions::exportPictures);
    connect(bar, &FontFilterBar::installCollectionRequested, actions, &CollectionActions::install);
    connect(bar, &FontFilterBar::disableCollectionRequested, actions, &CollectionActions::disable);
    connect(bar, &FontFilterBar::enableCollectionRequested, actions, &CollectionActions::enable);
    connect(bar, &FontFilterBar::duplicatesOnlyToggled, m_duplicates, &DuplicatesState::setOn);
}

void LibraryWiring::addTo(FontFilterBar::Values& values) const
{
    const CollectionsState& collections = m_page.state().collections();
    values.collections = collections.names();
    values.collection = collections.filter().value_or(QString());
    // The offers belong to a chosen collection. Without one, the five flags keep what the caller
    // put in the values.
    if (!values.collection.isEmpty()) {
        const CollectionActions::Offers offers = m_collectionActions->offers(values.collection);
        values.collectionCanExport = offers.exportable;
        values.collectionCanInstall = offers.installable;
        values.collectionCanSwitch = offers.switchable;
        values.collectionCanDisable = offers.disable;
        values.collectionCanEnable = offers.enable;
    }
    values.hasDuplicates = !m_duplicates->families().isEmpty();
    values.duplicatesOnly = m_duplicates->isOn();
}
