/*
 * Builds and shows the context menu of one family's card. popup replaces the menu that is still
 * open, and build fills a new one whose actions carry the family name by value, as they run after
 * build has returned. Installing is left to whoever listens to installRequested.
 */
#include "card_menu.h"

#include "base/logging.h"
#include "font_preview_page_state.h"
#include "l10n/app_localizations.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QUrl>

CardMenu::CardMenu(FontPreviewPageState& state, QWidget* parent)
    : QObject(parent), m_state(state), m_parent(parent)
{
}

void CardMenu::popup(const QString& family, QPoint globalPos)
{
    if (m_menu)
        m_menu->close();
    m_menu = build(family);
    // Set here and not in build, so a menu that is built without being popped up does not delete
    // itself on closing.
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->popup(globalPos);
}

QMenu* CardMenu::build(const QString& family)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    auto* menu = new QMenu(m_parent);
    menu->setObjectName(QStringLiteral("cardMenu"));
    menu->setAccessibleName(family);
    menu->addAction(l10n.copyFontName(), this, [this, family] { copyFontName(family); });
    QAction* show = menu->addAction(l10n.showInFolder(), this, [this, family] { showInFolder(family); });
    show->setEnabled(!m_state.fontFile(family).isEmpty());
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
    const QString file = m_state.fontFile(family);
    // Looked up again when the action runs, since the file known while the menu was built may be
    // gone by then.
    if (file.isEmpty())
        return;
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        qCWarning(lcWorkspace).noquote() << "Could not open the folder" << folder;
}

// A card outside the selection stands for itself alone. A selected card takes the selection along,
// less the families that were not opened: of A, B and C with B not opened, A and C remain. The
// filtering works on a copy, so the selection itself stays as it was.
QStringList CardMenu::installTargets(const QString& family) const
{
    if (!m_state.isSelected(family))
        return {family};
    QStringList families = m_state.selectedFonts();
    families.removeIf([this](const QString& selected) { return !m_state.isOpened(selected); });
    return families;
}
