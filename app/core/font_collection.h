#pragma once

#include "core/font_manager.h"
#include "models/font_category.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

// One card a font file gives: the file, the face in it and the card's name.
struct FontFileCard {
    QString name;
    QString path;
    int faceIndex = 0;

    bool operator==(const FontFileCard&) const = default;
};

// Font files and the cards they give. A plain font file gives one card named after the file; a collection
// (".ttc", ".otc") one card per face, named after the file and the face's own family and style, so names
// stay unique and tell where they come from.
class FontCollection final {
public:
    // The cards of one font file; a collection is opened to read its faces' names (none when it cannot be).
    static QList<FontFileCard> cards(const QString& path);

    // Adds the faces of the list's collections to it, those of the category only, as cards named after
    // each face; a name the list has already keeps its card. Reads every collection: runs off the UI thread.
    static void addFaces(FontList& fonts, std::optional<FontCategory> category);
    // The list the future gives, with its collections' faces added on a worker.
    static QFuture<FontList> withFaces(QFuture<FontList> fonts, std::optional<FontCategory> category);
};
