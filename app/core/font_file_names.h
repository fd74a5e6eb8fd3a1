#pragma once

#include <QString>

// What a font file's name alone tells: whether the text engine opens it, whether it holds several faces,
// the family and card names it gives, and the category a family's name suggests. Nothing is opened, so the
// folder scan and the collections' faces read the same rules.
namespace FontFileNames {
// ".ttf", ".otf", ".ttc", ".otc", ".woff" or ".woff2", any case: the formats the text engine opens.
bool isFontFile(const QString& fileName);
bool isCollection(const QString& fileName);
// The family a file name gives: the name less a ".ttf" or ".otf" extension in any case; empty for any
// other name, and for a bare extension (".ttf"), which names no family.
QString familyName(const QString& fileName);
// The name less whatever follows its last dot; a name that starts with its only dot stays whole.
QString withoutExtension(const QString& fileName);
// "msgothic (MS PGothic)": the file name less its extension, then the face's family and style; a
// regular style is left out.
QString faceName(const QString& fileName, const QString& family, const QString& style);
// "sans-serif", "serif", "monospace" or "other", from words in the family's name (Latin or Japanese); the
// first three are FontCategories::categoryKey() of their categories.
QString guessCategory(const QString& family);
} // namespace FontFileNames
