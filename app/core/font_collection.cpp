/*
 * Turns font files into named cards and merges the faces of collection files into a font list.
 * cards() gives a plain file one card and a collection one card per face it reads. addFaces() puts
 * those cards into the list, where the card name is the key to both path and face index, so names
 * have to be unique. withFaces() does the same once a pending list is ready.
 */
#include "font_collection.h"

#include "text/font_file_faces.h"

#include <QFileInfo>

#include <algorithm>

namespace {

bool hasSuffix(const QString& fileName, std::initializer_list<QLatin1String> suffixes)
{
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&](QLatin1String suffix) { return fileName.endsWith(suffix, Qt::CaseInsensitive); });
}

QString withoutExtension(const QString& fileName)
{
    // The last dot counts, so "a.b.ttf" gives "a.b"; a name whose only dot comes first, such as
    // ".ttf", stays whole.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

bool inCategory(const QString& name, std::optional<FontCategory> category)
{
    // No category and the category all let everything through; otherwise the category guessed from
    // the name has to match.
    return !category || *category == FontCategory::all ||
           FontManager::guessFontCategory(name) == FontCategories::categoryKey(*category);
}

} // namespace

bool FontCollection::isFontFile(const QString& fileName)
{
    return hasSuffix(fileName, {QLatin1String(".ttf"), QLatin1String(".otf"), QLatin1String(".woff"),
                                QLatin1String(".woff2")}) ||
           isCollection(fileName);
}

bool FontCollection::isCollection(const QString& fileName)
{
    return hasSuffix(fileName, {QLatin1String(".ttc"), QLatin1String(".otc")});
}

// "sans.ttc" with family "Sans" and style "Bold" gives "sans (Sans Bold)". Style Regular is left
// out, giving "sans (Sans)", and with no names at all the base "sans" remains.
QString FontCollection::faceName(const QString& fileName, const QString& family, const QString& style)
{
    QString face = family;
    if (!style.isEmpty() && style.compare(QLatin1String("Regular"), Qt::CaseInsensitive) != 0)
        face += (face.isEmpty() ? QString() : QStringLiteral(" ")) + style;
    const QString base = withoutExtension(fileName);
    return face.isEmpty() ? base : QStringLiteral("%1 (%2)").arg(base, face);
}

QList<FontFileCard> FontCollection::cards(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    // A plain file is not opened here: its name comes from the file name and its face index is 0.
    if (!isCollection(fileName))
        return {{withoutExtension(fileName), path, 0}};
    QList<FontFileCard> cards;
    for (const FontFileFaces::Face& face : FontFileFaces::read(path)) {
        // If faces 0 and 1 both come out as "sans (Sans)", the second becomes "sans (Sans) #1".
        QString name = faceName(fileName, face.family, face.style);
        // Two faces declaring the same names still get a card each.
        if (std::any_of(cards.begin(), cards.end(),
                        [&](const FontFileCard& card) { return card.name == name; }))
            name += QStringLiteral(" #%1").arg(face.index);
        cards.append({name, path, face.index});
    }
    return cards;
}

void FontCollection::addFaces(FontList& fonts, std::optional<FontCategory> category)
{
    if (fonts.collections.isEmpty())
        return;
    for (const QString& path : std::as_const(fonts.collections)) {
        for (const FontFileCard& card : cards(path)) {
            // A name already in the list keeps its first file, so an equally named face from a
            // later collection is skipped.
            if (fonts.files.contains(card.name) || !inCategory(card.name, category))
                continue;
            fonts.families.append(card.name);
            fonts.files.insert(card.name, card.path);
            fonts.faces.insert(card.name, card.faceIndex);
        }
    }
    // New names were appended at the end, so the whole list is sorted again, by character code and
    // thus case-sensitively.
    std::sort(fonts.families.begin(), fonts.families.end());
}

QFuture<FontList> FontCollection::withFaces(QFuture<FontList> fonts, std::optional<FontCategory> category)
{
    // Async moves the work to a thread pool thread, as cards() reads the collection files.
    return fonts.then(QtFuture::Launch::Async, [category](FontList list) {
        addFaces(list, category);
        return list;
    });
}
