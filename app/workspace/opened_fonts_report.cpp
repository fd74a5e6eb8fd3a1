/*
 * Checks run in a fixed order and the first match returns, so two unreadable fonts among three
 * other files give only the message about the two.
 */
#include "opened_fonts_report.h"

#include "l10n/app_localizations.h"

#include <QFileInfo>

std::optional<QString> OpenedFontsReport::message(int notFonts, const QStringList& unreadable, int added,
                                                  bool noneOpen)
{
    const AppLocalizations& l10n = AppLocalizations::current();
    if (unreadable.size() == 1)
        return l10n.fontFileNotOpened().arg(QFileInfo(unreadable.first()).fileName());
    if (unreadable.size() > 1)
        return l10n.fontFilesNotOpened().arg(QString::number(unreadable.size()),
                                             QFileInfo(unreadable.first()).fileName());
    if (notFonts == 1)
        return l10n.oneFileNotFont();
    if (notFonts > 1)
        return l10n.filesNotFonts().arg(notFonts);
    // Adding nothing is not enough for a message: while opened fonts are still listed, the batch
    // passes silently.
    if (added == 0 && noneOpen)
        return l10n.noFontsFound();
    return std::nullopt;
}
