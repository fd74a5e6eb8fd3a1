#include "card_menu.h"

#include "base/logging.h"
#include "core/file_revealer.h"
#include "l10n/app_localizations.h"
#include "ui/export/card_exporter.h"
#include "workspace/font_preview_page_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

CardMenu::CardMenu(FontPreviewPageState& state, CardExporter& exporter, QWidget* parent)
    : QObject(parent), m_state(state), m_exporter(exporter), m_parent(parent)
{}

void CardMenu::popup(const QString& family, QPoint globalPos)
{
    if (m_menu)
        m_menu->close();
    m_menu = build(family);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->popup(globalPos);
}

QMenu* CardMenu::build(const QString& family)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    auto* menu = new QMenu(m_parent);
    menu->setObjectName(QStringLiteral("cardMenu"));
    menu->setAccessibleName(family);
    const bool drawn = m_exporter.canExport(family);
    menu->addAction(l10n.exportImage(), this, [this, family] { m_exporter.exportImage(family, m_parent); })
        ->setEnabled(drawn);
    menu->addAction(l10n.copyImage(), this, [this, family] { m_exporter.copyImage(family); })
        ->setEnabled(drawn);
    menu->addAction(l10n.copyFontName(), this, [this, family] { copyFontName(family); });
    QAction* show = menu->addAction(l10n.showInFolder(), this, [this, family] { showInFolder(family); });
    show->setEnabled(!m_state.fontFile(family).isEmpty());
    menu->addAction(l10n.moreLikeThis(), this, [this, family] { m_state.showMoreLikeThis(family); })
        ->setEnabled(!m_state.fontFile(family).isEmpty());
    QAction* details =
        menu->addAction(l10n.detailsMenu(), this, [this, family] { emit detailsRequested(family); });
    details->setEnabled(!m_state.fontFile(family).isEmpty());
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
    if (file.isEmpty())
        return;
    if (!FileRevealer::reveal(file))
        qCWarning(lcWorkspace).noquote() << "Could not show the file" << file;
}

QStringList CardMenu::installTargets(const QString& family) const
{
    if (!m_state.isSelected(family))
        return {family};
    QStringList families = m_state.selectedFonts();
    families.removeIf([this](const QString& selected) { return !m_state.isOpened(selected); });
    return families;
}
