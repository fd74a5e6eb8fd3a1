/*
 * Turns font files into cards and merges the faces of collections into a scanned font list.
 * withFaces() chains addFaces() to the scan's future, and addFaces() expands each collection
 * through cards().
 */
#include "font_collection.h"

#include "font_file_names.h"
#include "text/font_file_faces.h"

#include <QFileInfo>

#include <algorithm>

namespace {

bool inCategory(const QString& name, std::optional<FontCategory> category)
{
    // The guess uses the whole card name, so a word in the file's name counts as well: "msgothic
    // (X)" is sans-serif whatever X is.
    return !category || *category == FontCategory::all ||
           FontFileNames::guessCategory(name) == FontCategories::categoryKey(*category);
}

} // namespace

QList<FontFileCard> FontCollection::cards(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    if (!FontFileNames::isCollection(fileName))
        return {{FontFileNames::withoutExtension(fileName), path, 0}};
    QList<FontFileCard> cards;
    for (const FontFileFaces::Face& face : FontFileFaces::read(path)) {
        QString name = FontFileNames::faceName(fileName, face.family, face.style);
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
            // A name taken by a plain font or an earlier collection wins, which keeps it once in
            // families and its path and face index from the same card.
            if (fonts.files.contains(card.name) || !inCategory(card.name, category))
                continue;
            fonts.families.append(card.name);
            fonts.files.insert(card.name, card.path);
            fonts.faces.insert(card.name, card.faceIndex);
        }
    }
    // The faces were appended at the end; this restores the order scanFolders() gives.
    std::sort(fonts.families.begin(), fonts.families.end());
}

QFuture<FontList> FontCollection::withFaces(QFuture<FontList> fonts, std::optional<FontCategory> category)
{
    return fonts.then(QtFuture::Launch::Async, [category](FontList list) {
        addFaces(list, category);
        return list;
    });
}
