#pragma once

#include <QList>
#include <QString>

class AppLocalizations;

enum class FontSortType { popularity, trending, name, favorites };

namespace FontSortTypes {
QString label(FontSortType type, const AppLocalizations& l10n);
// name, favorites: what the filter bar offers, in this order.
const QList<FontSortType>& desktopSortTypes();
} // namespace FontSortTypes
