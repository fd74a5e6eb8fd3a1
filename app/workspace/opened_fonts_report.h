#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the message bar says after font files were opened together: one message for the batch, the files
// meant as fonts that fail first, then the files that are no fonts, then finding none at all.
namespace OpenedFontsReport {
// unreadable: the font files that could not be opened; notFonts: the other files; added: the fonts that
// joined; noneOpen: whether no opened font is listed now. Nothing to say: none.
std::optional<QString> message(int notFonts, const QStringList& unreadable, int added, bool noneOpen);
} // namespace OpenedFontsReport
