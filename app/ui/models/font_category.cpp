/*
 * Maps a font category to a fixed key and to a localized label, and holds the list of categories
 * offered on the desktop. The key is the same in every language, while the label depends on the
 * catalogue passed in.
 */
#include "font_category.h"

#include "l10n/app_localizations.h"

QString FontCategories::categoryKey(FontCategory category)
{
    switch (category) {
    case FontCategory::all:
        return QStringLiteral("all");
    case FontCategory::serif:
        return QStringLiteral("serif");
    case FontCategory::sansSerif:
        // The hyphen sets this key apart from the enumerator's spelling.
        return QStringLiteral("sans-serif");
    case FontCategory::monospace:
        return QStringLiteral("monospace");
    case FontCategory::display:
        return QStringLiteral("display");
    case FontCategory::handwriting:
        return QStringLiteral("handwriting");
    case FontCategory::other:
        return QStringLiteral("other");
    }
    return {};
}

QString FontCategories::label(FontCategory category, const AppLocalizations& l10n)
{
    switch (category) {
    case FontCategory::all:
        return l10n.allCategories();
    case FontCategory::serif:
        return l10n.categorySerif();
    case FontCategory::sansSerif:
        return l10n.categorySansSerif();
    case FontCategory::monospace:
        return l10n.categoryMonospace();
    case FontCategory::display:
        return l10n.categoryDisplay();
    case FontCategory::handwriting:
        return l10n.categoryHandwriting();
    case FontCategory::other:
        return l10n.categoryOther();
    }
    return {};
}

const QList<FontCategory>& FontCategories::desktopCategories()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. display and handwriting are left out, yet both still have a key and a label.
    static const QList<FontCategory> categories{FontCategory::all, FontCategory::serif,
                                                FontCategory::sansSerif, FontCategory::monospace,
                                                FontCategory::other};
    return categories;
}
