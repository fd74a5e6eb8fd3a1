/*
 * Maps categories to their text keys and lists the ones offered for filtering.
 */
#include "font_category.h"

QString FontCategories::categoryKey(FontCategory category)
{
    switch (category) {
    case FontCategory::all:
        return QStringLiteral("all");
    case FontCategory::serif:
        return QStringLiteral("serif");
    case FontCategory::sansSerif:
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
    // Reached only by a value that is no enumerator, for instance a bad cast; the result is then a
    // null string.
    return {};
}

const QList<FontCategory>& FontCategories::desktopCategories()
{
    // Leaves out display and handwriting, although categoryKey has keys for them.
    static const QList<FontCategory> categories{FontCategory::all, FontCategory::serif,
                                                FontCategory::sansSerif, FontCategory::monospace,
                                                FontCategory::other};
    return categories;
}
