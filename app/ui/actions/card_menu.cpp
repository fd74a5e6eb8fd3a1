/*
 * Builds the context menu of a font family's card afresh for each popup, so labels, checks and
 * enabled entries follow the state at that moment. The page state and exporter are always needed;
 * the switch, collections, remove and duplicates helpers are optional, and without one its entries
 * are left out. Chosen entries run later, from callbacks that hold copies of the family name, and
 * either call a helper directly or emit a signal for the owner to act on. Some entries act on the
 * whole selection when the card belongs to it.
 */
#include "card_menu.h"

#include "base/logging.h"
#include "core/file_revealer.h"
#include "duplicates_opener.h"
#include "font_remove_action.h"
#include "font_switch_action.h"
#include "l10n/app_localizations.h"
#include "ui/export/card_exporter.h"
#include "workspace/collections_state.h"
#include "workspace/font_preview_page_state.h"

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

// The state and exporter are held by reference and must outlive this object. The widget becomes
// the parent of each menu and is handed to the exporter for image export.
CardMenu::CardMenu(FontPreviewPageState& state, CardExporter& exporter, QWidget* parent)
    : QObject(parent), m_state(state), m_exporter(exporter), m_parent(parent)
{}

void CardMenu::setSwitchAction(FontSwitchAction* action)
{
    m_switch = action;
}

void CardMenu::setCollections(CollectionsState* collections)
{
    m_collections = collections;
}

void CardMenu::setRemoveAction(FontRemoveAction* action)
{
    m_remove = action;
}

void CardMenu::setDuplicatesOpener(DuplicatesOpener* opener)
{
    m_duplicates = opener;
}

// The family is taken by value, so the name stays valid whatever closing the old menu sets off.
void CardMenu::popup(QString family, QPoint globalPos)
{
    if (m_menu)
        m_menu->close();
    m_menu = build(family);
    // Without this, each closed menu would live on as a child of the parent widget.
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, while the menu is still open, so entries run after this call has ended.
    m_menu->popup(globalPos);
}

QMenu* CardMenu::build(const QString& family)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    auto* menu = new QMenu(m_parent);
    menu->setObjectName(QStringLiteral("cardMenu"));
    menu->setAccessibleName(family);
    // Asked once, when the menu is built; both image entries are greyed out together.
    const bool drawn = m_exporter.canExport(family);
    menu->addAction(l10n.exportImage(), this, [this, family] { m_exporter.exportImage(family, m_parent); })
        ->setEnabled(drawn);
    menu->addAction(l10n.copyImage(), this, [this, family] { m_exporter.copyImage(family); })
        ->setEnabled(drawn);
    menu->addAction(l10n.copyFontName(), this, [this, family] { copyFontName(family); });
    QAction* show = menu->addAction(l10n.showInFolder(), this, [this, family] { showInFolder(family); });
    show->setEnabled(!m_state.fontFile(family).isEmpty());
    addCollectionEntries(menu, family);
    addStyleEntries(menu, family);
    // Before Details…, which stays the last entry of an installed family's menu.
    if (m_switch && m_switch->canSwitch(family)) {
        // Another window or program may have switched it since this window last looked.
        m_switch->reload();
        // Read after the reload so the label is current, then captured, so the click does what the
        // label said even if the state changes while the menu is open.
        const bool disabled = m_switch->isDisabled(family);
        QAction* entry = menu->addAction(
            disabled ? l10n.enableFont() : l10n.disableFont(), this, [this, family, disabled] {
                // The setter may have been given null since the menu was built.
                if (!m_switch)
                    return;
                // Worked out at the click, unlike the collection targets, which are fixed when the
                // menu is built.
                const QStringList targets = m_switch->targets(family);
                disabled ? m_switch->enable(targets) : m_switch->disable(targets);
            });
        entry->setObjectName(disabled ? QStringLiteral("enableFont") : QStringLiteral("disableFont"));
    }
    // Removing and comparing are left out when they don't apply, while entries that need a font
    // file stay visible but disabled.
    if (m_remove && m_remove->canRemove(family)) {
        menu->addAction(l10n.removeFromThisUser(), this,
                        [this, family] {
                            if (m_remove)
                                m_remove->remove(family);
                        })
            ->setObjectName(QStringLiteral("removeFromThisUser"));
    }
    if (m_duplicates && m_duplicates->canOpen(family)) {
        menu->addAction(l10n.compareCopies(), this,
                        [this, family] {
                            if (m_duplicates)
                                m_duplicates->open(family);
                        })
            ->setObjectName(QStringLiteral("compareCopies"));
    }
    menu->addAction(l10n.moreLikeThis(), this, [this, family] { m_state.showMoreLikeThis(family); })
        ->setEnabled(!m_state.fontFile(family).isEmpty());
    QAction* details =
        menu->addAction(l10n.detailsMenu(), this, [this, family] { emit detailsRequested(family); });
    details->setEnabled(!m_state.fontFile(family).isEmpty());
    // Only an opened family gets this entry, which then follows the details entry as the last one.
    if (m_state.isOpened(family)) {
        menu->addAction(l10n.installForThisUser(), this,
                        [this, family] { emit installRequested(installTargets(family)); });
    }
    return menu;
}

void CardMenu::copyFontName(const QString& family) const
{
    QGuiApplication::clipboard()->setText(family);
}

void CardMenu::showInFolder(const QString& family) const
{
    // Looked up again at the click, since the file may have gone since the entry was enabled.
    const QString file = m_state.fontFile(family);
    if (file.isEmpty())
        return;
    // A failure is only logged; nothing is reported to the caller.
    if (!FileRevealer::reveal(file))
        qCWarning(lcWorkspace).noquote() << "Could not show the file" << file;
}

void CardMenu::addCollectionEntries(QMenu* menu, const QString& family)
{
    if (!m_collections)
        return;
    const AppLocalizations& l10n = AppLocalizations::current();
    // Another window may have changed them since this one last looked.
    m_collections->reload();
    QMenu* add = menu->addMenu(l10n.addToCollection());
    add->setObjectName(QStringLiteral("addToCollection"));
    // Copied into each callback below, so a selection changed while the menu is open does not
    // alter what is added or removed.
    const QStringList targets = collectionTargets(family);
    for (const QString& name : m_collections->names()) {
        QAction* entry = add->addAction(name, this, [this, name, targets] {
            if (m_collections)
                m_collections->add(name, targets);
        });
        const QStringList in = m_collections->families(name);
        // Enabled while at least one target is missing from the collection: with A in it and B
        // not, adding is offered; with both in it, the entry is grey.
        entry->setEnabled(std::any_of(targets.begin(), targets.end(),
                                      [&in](const QString& target) { return !in.contains(target); }));
    }
    // With no collections yet, the entry for a new one stands alone, without a line above it.
    if (!add->isEmpty())
        add->addSeparator();
    add->addAction(l10n.newCollection(), this, [this, targets] { emit newCollectionRequested(targets); })
        ->setObjectName(QStringLiteral("newCollection"));
    // The collections listed are those of the clicked family, but removal covers all targets: a
    // click on A in a selection of A and B passes both names.
    for (const QString& name : m_collections->collectionsOf(family)) {
        menu->addAction(l10n.removeFromCollection().arg(name), this,
                        [this, name, targets] {
                            if (m_collections)
                                m_collections->removeFamilies(name, targets);
                        })
            ->setObjectName(QStringLiteral("removeFromCollection"));
    }
}

void CardMenu::addStyleEntries(QMenu* menu, const QString& family)
{
    // A family without a card gets no style submenu.
    const std::optional<FontPreviewPageState::FamilyCard> card = m_state.familyCard(family);
    if (!card)
        return;
    const AppLocalizations& l10n = AppLocalizations::current();
    QMenu* styles = menu->addMenu(l10n.styleLabel());
    styles->setObjectName(QStringLiteral("familyStyles"));
    // An action group is exclusive by default, so checking one style unchecks the others. The
    // submenu owns it and deletes it along with itself.
    auto* choice = new QActionGroup(styles);
    const auto add = [&](const QString& text, const QString& style) {
        QAction* entry = styles->addAction(
            text, this, [this, family, style] { m_state.chooseFamilyStyle(family, style); });
        entry->setCheckable(true);
        // An empty chosen style matches the first entry, which is added with an empty style name.
        entry->setChecked(style == card->chosenStyle);
        choice->addAction(entry);
    };
    add(l10n.styleByTextWeights(), QString());
    styles->addSeparator();
    for (const FamilyStyles::Style& style : m_state.familyStyles(family))
        add(style.name, style.name);
}

QStringList CardMenu::collectionTargets(const QString& family) const
{
    // A click inside the selection means all selected families; a click outside it means the
    // clicked one alone, leaving the selection out.
    return m_state.isSelected(family) ? m_state.selectedFonts() : QStringList{family};
}

QStringList CardMenu::installTargets(const QString& family) const
{
    // Returned without checking that it is opened; the menu offers installing only for an opened
    // family.
    if (!m_state.isSelected(family))
        return {family};
    QStringList families = m_state.selectedFonts();
    // A selection can mix opened and other families: with A opened and B not, only A is passed on.
    families.removeIf([this](const QString& selected) { return !m_state.isOpened(selected); });
    return families;
}
