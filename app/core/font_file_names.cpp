/*
 * Answers questions about a font from its file or family name by string tests alone. Suffix tests
 * tell plain fonts from collections, faceName() builds card names on withoutExtension(), and
 * guessCategory() maps keywords to category keys.
 */
#include "font_file_names.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool hasSuffix(const QString& fileName, std::initializer_list<QLatin1String> suffixes)
{
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](QLatin1String suffix) { return fileName.endsWith(suffix, Qt::CaseInsensitive); });
}

} // namespace

bool FontFileNames::isFontFile(const QString& fileName)
{
    return hasSuffix(fileName, {QLatin1String(".ttf"), QLatin1String(".otf"), QLatin1String(".woff"),
                                QLatin1String(".woff2")}) ||
           isCollection(fileName);
}

bool FontFileNames::isCollection(const QString& fileName)
{
    return hasSuffix(fileName, {QLatin1String(".ttc"), QLatin1String(".otc")});
}

QString FontFileNames::familyName(const QString& fileName)
{
    // Called for every entry of every font folder: a plain suffix test, no lower-cased copy or pattern.
    if (!fileName.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive) &&
        !fileName.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive))
        return {};
    // Both extensions are four characters long: "Arial.TTF" gives "Arial".
    return fileName.chopped(4);
}

QString FontFileNames::withoutExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // With no dot (-1) or only a leading one (0) the name stays whole; "a.b.ttf" gives "a.b".
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString FontFileNames::faceName(const QString& fileName, const QString& family, const QString& style)
{
    QString face = family;
    // A style without a family stands alone, with no leading space. With no family and a regular
    // or empty style, face stays empty and the card takes the bare file name.
    if (!style.isEmpty() && style.compare(QLatin1String("Regular"), Qt::CaseInsensitive) != 0)
        face += (face.isEmpty() ? QString() : QStringLiteral(" ")) + style;
    const QString base = withoutExtension(fileName);
    return face.isEmpty() ? base : QStringLiteral("%1 (%2)").arg(base, face);
}

QString FontFileNames::guessCategory(const QString& family)
{
    struct Rule {
        const char16_t* keyword;
        const char* category;
    };
    // The first keyword found wins, so order matters: "sans" stands before "serif" to make "Open
    // Sans Serif" sans-serif, and "Gothic Mono" comes out as sans-serif, not monospace.
    static constexpr Rule rules[] = {
        {u"gothic", "sans-serif"}, {u"sans", "sans-serif"},   {u"ゴシック", "sans-serif"},
        {u"mincho", "serif"},      {u"serif", "serif"},       {u"明朝", "serif"},
        {u"mono", "monospace"},    {u"console", "monospace"}, {u"等幅", "monospace"},
    };
    // The Latin keywords are lower case and contains() is case-sensitive here.
    const QString lower = family.toLower();
    for (const Rule& rule : rules) {
        if (lower.contains(QString::fromUtf16(rule.keyword)))
            return QString::fromLatin1(rule.category);
    }
    return QStringLiteral("other");
}
