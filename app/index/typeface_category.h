#pragma once

#include <QString>

#include <optional>

// What kind of typeface a face is, as the font index reads it from the font itself (its OS/2 family class
// and PANOSE numbers where the maker set them, else its glyphs measured). Finer than the categories guessed
// from file names: slab serifs, scripts and symbol faces have their own.
enum class TypefaceCategory { serif, sansSerif, slabSerif, monospace, display, handwriting, script, symbol };

namespace TypefaceCategories {
// "serif", "sans-serif", "slab-serif", "monospace", "display", "handwriting", "script", "symbol": the keys
// `--list --json` prints and the index file stores.
QString key(TypefaceCategory category);
std::optional<TypefaceCategory> fromKey(const QString& key);
} // namespace TypefaceCategories
