/*
 * Lists the sort orders on offer and gives every order its key.
 */
#include "font_sort_type.h"

const QList<FontSortType>& FontSortTypes::desktopSortTypes()
{
    // popularity and trending are left out here, though key() still names them.
    static const QList<FontSortType> types{FontSortType::name, FontSortType::favorites};
    return types;
}

QString FontSortTypes::key(FontSortType type)
{
    switch (type) {
    case FontSortType::popularity:
        return QStringLiteral("popularity");
    case FontSortType::trending:
        return QStringLiteral("trending");
    case FontSortType::name:
        return QStringLiteral("name");
    case FontSortType::favorites:
        return QStringLiteral("favorites");
    }
    // A value outside the enumeration falls back to name.
    return QStringLiteral("name");
}
