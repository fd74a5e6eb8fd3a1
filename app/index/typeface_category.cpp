/*
 * Translates typeface categories to text keys and back, both directions searching one table so
 * that they cannot disagree.
 */
#include "typeface_category.h"

#include <array>
#include <utility>

namespace {

// A new category needs a pair here: without one, key() gives a null string and fromKey() never
// returns it.
constexpr std::array keys{
    std::pair{TypefaceCategory::serif, "serif"},
    std::pair{TypefaceCategory::sansSerif, "sans-serif"},
    std::pair{TypefaceCategory::slabSerif, "slab-serif"},
    std::pair{TypefaceCategory::monospace, "monospace"},
    std::pair{TypefaceCategory::display, "display"},
    std::pair{TypefaceCategory::handwriting, "handwriting"},
    std::pair{TypefaceCategory::script, "script"},
    std::pair{TypefaceCategory::symbol, "symbol"},
};

} // namespace

QString TypefaceCategories::key(TypefaceCategory category)
{
    for (const auto& [value, text] : keys) {
        if (value == category)
            return QString::fromLatin1(text);
    }
    return {};
}

std::optional<TypefaceCategory> TypefaceCategories::fromKey(const QString& key)
{
    // The match is exact and case-sensitive, so "Serif" gives nullopt.
    for (const auto& [value, text] : keys) {
        if (key == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}
