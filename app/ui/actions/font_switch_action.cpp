/*
 * Switches the font files behind cards off and on, with m_files as a copy of the list last read
 * through m_file. disable() and enable() both go through apply(), which turns families into file
 * paths, hands them to m_file and then calls reload() to renew the copy and emit changed().
 * isDisabled() and disabledAmong() answer from that copy, so they are as fresh as the last
 * reload().
 */
#include "font_switch_action.h"

#include "l10n/app_localizations.h"
#include "workspace/font_preview_page_state.h"

FontSwitchAction::FontSwitchAction(FontPreviewPageState& state, QObject* parent, QString path)
    : QObject(parent), m_state(state), m_file(std::move(path))
{
    if (isAvailable())
        m_files = m_file.files();
}

bool FontSwitchAction::isDisabled(const QString& family) const
{
    const QString file = m_state.fontFile(family);
    return !file.isEmpty() && m_files.contains(file);
}

QSet<QString> FontSwitchAction::disabledAmong(const QStringList& families) const
{
    QSet<QString> disabled;
    if (m_files.isEmpty())
        return disabled;
    for (const QString& family : families) {
        if (isDisabled(family))
            disabled.insert(family);
    }
    return disabled;
}

bool FontSwitchAction::canSwitch(const QString& family) const
{
    return isAvailable() && !m_state.isOpened(family) && !m_state.fontFile(family).isEmpty();
}

QStringList FontSwitchAction::targets(const QString& family) const
{
    // An unticked card is returned unchecked; apply() tests canSwitch() again for whatever list it
    // gets.
    if (!m_state.isSelected(family))
        return {family};
    QStringList families = m_state.selectedFonts();
    families.removeIf([this](const QString& selected) { return !canSwitch(selected); });
    return families;
}

void FontSwitchAction::disable(const QStringList& families)
{
    apply(true, families);
}

void FontSwitchAction::enable(const QStringList& families)
{
    apply(false, families);
}

void FontSwitchAction::reload()
{
    if (!isAvailable())
        return;
    QSet<QString> files = m_file.files();
    if (files == m_files)
        return;
    m_files = std::move(files);
    emit changed();
}

void FontSwitchAction::apply(bool disable, const QStringList& families)
{
    QStringList files;
    QStringList names;
    for (const QString& family : families) {
        if (!canSwitch(family))
            continue;
        files.append(m_state.fontFile(family));
        names.append(family);
    }
    // Families that share one file would list it twice; the path is passed once, while names keeps
    // each family for the message.
    files.removeDuplicates();
    if (files.isEmpty())
        return;
    const AppLocalizations& l10n = AppLocalizations::current();
    const QString failed = disable ? m_file.disable(files) : m_file.enable(files);
    // A non-empty result means failure: it goes into the message, and m_files stays as it was.
    if (!failed.isEmpty()) {
        emit message(l10n.fontsNotSwitched().arg(failed));
        return;
    }
    reload();
    // Five families A to E read "A, B, C, …".
    constexpr int namesShown = 3;
    QString shown = names.mid(0, namesShown).join(QStringLiteral(", "));
    if (names.size() > namesShown)
        shown += QStringLiteral(", …");
    emit message((disable ? l10n.fontsDisabled() : l10n.fontsEnabled()).arg(shown));
}
