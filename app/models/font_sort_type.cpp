/*
 * Offers sorting by name and favorites, without popularity or trending.
 */
#include "font_sort_type.h"

const QList<FontSortType>& FontSortTypes::desktopSortTypes()
{
    static const QList<FontSortType> types{FontSortType::name, FontSortType::favorites};
    return types;
}
