/*
 * Gives each sort type its localized label and lists the types offered on the desktop.
 */
#include "font_sort_type.h"

#include "l10n/app_localizations.h"

QString FontSortTypes::label(FontSortType type, const AppLocalizations& l10n)
{
    switch (type) {
    case FontSortType::popularity:
        return l10n.sortOrderPopularity();
    case FontSortType::trending:
        return l10n.sortOrderTrending();
    case FontSortType::name:
        return l10n.sortOrderName();
    case FontSortType::favorites:
        return l10n.sortOrderFavorites();
    }
    return {};
}

const QList<FontSortType>& FontSortTypes::desktopSortTypes()
{
    // popularity and trending have labels but are not offered. Built once, so the returned
    // reference stays valid.
    static const QList<FontSortType> types{FontSortType::name, FontSortType::favorites};
    return types;
}
