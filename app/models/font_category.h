#pragma once

#include <QList>
#include <QString>

// A family's category, guessed from its name.
enum class FontCategory { all, serif, sansSerif, monospace, display, handwriting, other };

namespace FontCategories {
// The string the name guess yields for this category ("sans-serif" for sansSerif).
QString categoryKey(FontCategory category);
// all, serif, sansSerif, monospace, other: what the filter bar offers, in this order.
const QList<FontCategory>& desktopCategories();
} // namespace FontCategories
