#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>

class CardExporter;
class CollectionsState;
class DuplicatesOpener;
class FontRemoveAction;
class FontSwitchAction;
class FontPreviewPageState;
class QWidget;

// The menu of one card: what can be done with one family. Built afresh each time it opens, so every entry
// reads the state as it is then.
class CardMenu final : public QObject {
    Q_OBJECT
public:
    CardMenu(FontPreviewPageState& state, CardExporter& exporter, QWidget* parent);

    // Where "Disable" and "Enable" come from; without it the menu has neither.
    void setSwitchAction(FontSwitchAction* action);
    // Where "Add to Collection" and "Remove from" come from; without it the menu has neither.
    void setCollections(CollectionsState* collections);
    // Where "Remove from This User" comes from.
    void setRemoveAction(FontRemoveAction* action);
    // Where "Compare Copies…" comes from, on cards whose font has copies.
    void setDuplicatesOpener(DuplicatesOpener* opener);
    // Opens the menu of family at globalPos; returns at once, the menu stays open on its own.
    // By value: building the menu reads the collections again, which may replace the list the name is from.
    void popup(QString family, QPoint globalPos);
    // The menu now open, or null (tests).
    QMenu* openMenu() const { return m_menu; }

    // The entries' actions, also reachable without the menu.
    void copyFontName(const QString& family) const;
    void showInFolder(const QString& family) const;
    // The opened cards "Install for This User" on this card installs: the ticked ones when it is ticked.
    QStringList installTargets(const QString& family) const;
    // The cards a collection entry on this card acts on: the ticked ones when it is ticked.
    QStringList collectionTargets(const QString& family) const;

signals:
    void installRequested(const QStringList& families);

signals:
    void detailsRequested(const QString& family);
    // "New Collection…": the name is asked by the page.
    void newCollectionRequested(const QStringList& families);

private:
    QMenu* build(const QString& family);
    void addCollectionEntries(QMenu* menu, const QString& family);
    // A family card's styles: the one the card shows, or each text at its own weight.
    void addStyleEntries(QMenu* menu, const QString& family);

    FontPreviewPageState& m_state;
    CardExporter& m_exporter;
    QWidget* m_parent;
    QPointer<QMenu> m_menu;
    QPointer<FontSwitchAction> m_switch;
    QPointer<CollectionsState> m_collections;
    QPointer<FontRemoveAction> m_remove;
    QPointer<DuplicatesOpener> m_duplicates;
};
