#pragma once

#include <QList>
#include <QString>

class AppLocalizations;

// A family's category, guessed from its name.
enum class FontCategory { all, serif, sansSerif, monospace, display, handwriting, other };

namespace FontCategories {
// The string the name guess yields for this category ("sans-serif" for sansSerif).
QString categoryKey(FontCategory category);
QString label(FontCategory category, const AppLocalizations& l10n);
// all, serif, sansSerif, monospace, other: what the filter bar offers, in this order.
const QList<FontCategory>& desktopCategories();
} // namespace FontCategories
