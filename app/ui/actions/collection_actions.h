#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class CardExporter;
class FontInstallAction;
class FontPreviewPageState;
class FontSwitchAction;
class QWidget;

// The chosen collection's own menu: its cards' pictures exported, its opened fonts installed for this user,
// its installed fonts switched off or on again, each through the action that does it for ticked cards, and
// for exactly the collection's families the list has.
class CollectionActions final : public QObject {
    Q_OBJECT
public:
    CollectionActions(FontPreviewPageState& state, CardExporter& exporter, FontInstallAction& install,
                      QWidget* parent);

    // Where "Disable Collection" and "Enable Collection" act; without it they are not offered.
    void setSwitchAction(FontSwitchAction* action) { m_switch = action; }

    struct Offers {
        bool exportable = false;
        bool installable = false;
        bool switchable = false;
        bool disable = false;
        bool enable = false;
    };
    Offers offers(const QString& name) const;
    // The collection's families the list has now, in the collection's order.
    QStringList listed(const QString& name) const;

    void exportPictures(const QString& name);
    void install(const QString& name);
    void disable(const QString& name);
    void enable(const QString& name);

private:
    FontPreviewPageState& m_state;
    CardExporter& m_exporter;
    FontInstallAction& m_install;
    QWidget* m_parent;
    QPointer<FontSwitchAction> m_switch;
};
