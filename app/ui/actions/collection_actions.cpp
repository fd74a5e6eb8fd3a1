/*
 * Turns a collection's name into the families that can be acted on now and passes them to the
 * exporter, the install action or the switch action. Each operation calls listed() again when it
 * runs, so it works on the state of that moment and not on what offers() saw earlier. The switch
 * action is optional and may go away, so its users check it first.
 */
#include "collection_actions.h"

#include "font_install_action.h"
#include "font_switch_action.h"
#include "ui/export/card_exporter.h"
#include "workspace/collections_state.h"
#include "workspace/font_preview_page_state.h"

#include <algorithm>

CollectionActions::CollectionActions(FontPreviewPageState& state, CardExporter& exporter,
                                     FontInstallAction& install, QWidget* parent)
    : QObject(parent), m_state(state), m_exporter(exporter), m_install(install), m_parent(parent)
{}

QStringList CollectionActions::listed(const QString& name) const
{
    QStringList families = m_state.collections().families(name);
    // A collection keeps families that are not installed now; only the listed ones can be acted on.
    families.removeIf([this](const QString& family) { return m_state.fontFile(family).isEmpty(); });
    return families;
}

CollectionActions::Offers CollectionActions::offers(const QString& name) const
{
    const QStringList families = listed(name);
    Offers offers;
    offers.exportable = !families.isEmpty();
    offers.installable = !m_install.filesOf(families).isEmpty();
    // Without a switch action, switchable, disable and enable keep their false defaults.
    if (!m_switch)
        return offers;
    offers.switchable = true;
    // Both flags can be true together: with one switchable family on and another off, disable and
    // enable are both offered. An empty list makes both false.
    offers.disable = std::any_of(families.begin(), families.end(), [this](const QString& family) {
        return m_switch->canSwitch(family) && !m_switch->isDisabled(family);
    });
    offers.enable = std::any_of(families.begin(), families.end(),
                                [this](const QString& family) { return m_switch->isDisabled(family); });
    return offers;
}

void CollectionActions::exportPictures(const QString& name)
{
    m_exporter.exportSelected(listed(name), m_parent);
}

void CollectionActions::install(const QString& name)
{
    m_install.install(listed(name));
}

void CollectionActions::disable(const QString& name)
{
    if (m_switch)
        m_switch->disable(listed(name));
}

void CollectionActions::enable(const QString& name)
{
    if (m_switch)
        m_switch->enable(listed(name));
}
