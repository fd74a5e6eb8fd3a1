#pragma once

#include <QList>
#include <QString>

enum class FontSortType { popularity, trending, name, favorites };

namespace FontSortTypes {
// name, favorites: what the filter bar offers, in this order.
const QList<FontSortType>& desktopSortTypes();
// "favorites": how a saved workspace names the order.
QString key(FontSortType type);
} // namespace FontSortTypes
