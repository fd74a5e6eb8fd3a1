/*
 * Lists font faces for the terminal and supplies the same list to the other commands that look
 * fonts up by name. Paths are collected first, from the installed fonts or from the arguments,
 * then the index turns them into facts about each face, helped by a cache on disk. Each face is
 * then given its card name and its switched-off state. The printing functions work from that
 * finished list alone and read no font themselves.
 */
#include "font_listing.h"

#include "core/disabled_fonts.h"
#include "core/font_collection.h"
#include "core/font_file_names.h"
#include "core/font_manager.h"
#include "core/opened_fonts.h"
#include "index/font_index.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {

QJsonArray array(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

// The installed font files, each once, collections included.
QStringList installedFiles()
{
    const FontList installed = FontManager::scanFolders(FontManager::platformFontFolders());
    QStringList files;
    for (const QString& family : installed.families)
        files.append(installed.files.value(family));
    files.append(installed.collections);
    // Keeps the first occurrence of each path, so the order by family holds, and collections come
    // last unless a family already named them.
    files.removeDuplicates();
    return files;
}

} // namespace

QList<FontListing::Face> FontListing::faces(const QStringList& given, const QString& cacheFile)
{
    QStringList files;
    if (given.isEmpty()) {
        files = installedFiles();
    } else {
        for (const QString& path : given) {
            // Paths are made absolute because they are later compared as plain text, for example
            // with the switched-off files, where "./a.ttf" would not match.
            const QFileInfo info(path);
            // A folder is searched as "Open Fonts…" searches it; a file is listed whatever it holds, so that
            // one that is no font says why.
            if (info.isDir())
                files.append(OpenedFonts::gather({info.absoluteFilePath()}).files);
            else
                files.append(info.absoluteFilePath());
        }
    }
    // An empty cacheFile turns the cache off both ways: nothing is loaded here and nothing is
    // saved below.
    const FontIndexCache::Files cached =
        cacheFile.isEmpty() ? FontIndexCache::Files() : FontIndexCache::load(cacheFile);
    const FontIndex::Built built = FontIndex::buildNow(files, cached);
    // Written back only when filesRead is above zero, so a run served wholly from the cache leaves
    // the file on disk alone.
    if (!cacheFile.isEmpty() && built.filesRead > 0)
        FontIndexCache::save(cacheFile, built.files);

    // Where switching fonts off is not supported the set is empty, and every face is reported as
    // enabled.
    const QSet<QString> disabled = DisabledFonts::isSupported() ? DisabledFonts().files() : QSet<QString>();
    QList<Face> faces;
    faces.reserve(built.faces.size());
    // These two carry the cards of the last collection over to the next face. Four faces of one
    // .ttc in a row ask for its cards once; faces in another order would only cost more reads, not
    // give wrong names.
    QString cardsOf;
    QList<FontFileCard> cards;
    for (const FaceFacts& facts : built.faces) {
        // The name starts empty on purpose: that is how the fallback below knows that no card
        // supplied one.
        Face face{{}, facts, disabled.contains(facts.file)};
        const QString fileName = QFileInfo(facts.file).fileName();
        if (FontFileNames::isCollection(fileName) && facts.isReadable()) {
            if (cardsOf != facts.file) {
                cardsOf = facts.file;
                cards = FontCollection::cards(facts.file);
            }
            // Cards are matched by face index, not by position in the list, so a collection with
            // no card for some face still names the others rightly.
            for (const FontFileCard& card : std::as_const(cards)) {
                if (card.faceIndex == facts.faceIndex)
                    face.name = card.name;
            }
        }
        // Covers plain font files, unreadable collections and faces without a card.
        // completeBaseName() drops only the last suffix, so "Foo.Bold.ttf" becomes "Foo.Bold".
        if (face.name.isEmpty())
            face.name = QFileInfo(fileName).completeBaseName();
        faces.append(std::move(face));
    }
    return faces;
}

QJsonObject FontListing::toJson(const Face& face)
{
    const FaceFacts& facts = face.facts;
    QJsonObject object{{QStringLiteral("name"), face.name},
                       {QStringLiteral("file"), facts.file},
                       {QStringLiteral("faceIndex"), facts.faceIndex},
                       {QStringLiteral("disabled"), face.disabled}};
    // An unreadable face ends here with the four keys above plus error, so a reader of the JSON
    // has to look for error before it relies on family or the rest.
    if (!facts.isReadable()) {
        object.insert(QStringLiteral("error"), facts.error);
        return object;
    }
    // The array is inserted even when it is empty, so the key is present for every readable face.
    QJsonArray axes;
    for (const FaceFacts::Axis& axis : facts.axes) {
        axes.append(QJsonObject{{QStringLiteral("tag"), axis.tag},
                                {QStringLiteral("min"), axis.minimum},
                                {QStringLiteral("default"), axis.defaultValue},
                                {QStringLiteral("max"), axis.maximum}});
    }
    object.insert(QStringLiteral("family"), facts.family);
    object.insert(QStringLiteral("style"), facts.style);
    object.insert(QStringLiteral("weight"), facts.weight);
    object.insert(QStringLiteral("width"), facts.width);
    object.insert(QStringLiteral("italic"), facts.italic);
    object.insert(QStringLiteral("monospace"), facts.monospace);
    object.insert(QStringLiteral("axes"), axes);
    object.insert(QStringLiteral("features"), array(facts.features));
    object.insert(QStringLiteral("scripts"), array(facts.scripts));
    object.insert(QStringLiteral("languages"), array(facts.languages));
    object.insert(QStringLiteral("colour"), array(facts.colour));
    object.insert(QStringLiteral("licence"), QJsonObject{{QStringLiteral("kind"), facts.licence.kind},
                                                         {QStringLiteral("text"), facts.licence.text},
                                                         {QStringLiteral("url"), facts.licence.url}});
    object.insert(QStringLiteral("category"), TypefaceCategories::key(facts.category));
    object.insert(QStringLiteral("designer"), facts.designer);
    object.insert(QStringLiteral("vendor"), facts.vendor);
    object.insert(QStringLiteral("version"), facts.version);
    return object;
}

// Both kinds of line keep the file in the third column and the face index in the fourth. For an
// unreadable face the name stands in for the family, the two tabs in a row leave the style empty,
// and the error takes the place of the category.
QString FontListing::toLine(const Face& face)
{
    const FaceFacts& facts = face.facts;
    if (!facts.isReadable())
        return QStringLiteral("%1\t\t%2\t%3\terror: %4")
            .arg(face.name, facts.file)
            .arg(facts.faceIndex)
            .arg(facts.error);
    QStringList fields{facts.family, facts.style, facts.file, QString::number(facts.faceIndex),
                       TypefaceCategories::key(facts.category)};
    // Added as a sixth field only when it applies, so a line has five or six fields.
    if (face.disabled)
        fields.append(QStringLiteral("disabled"));
    return fields.join(QLatin1Char('\t'));
}

// Unreadable faces are reported on err and also stay in the output, and the status is 0 even then.
int FontListing::run(const QStringList& files, bool json, QTextStream& out, QTextStream& err)
{
    const QList<Face> listed = faces(files, FontIndex::defaultCacheFile());
    for (const Face& face : listed) {
        if (!face.facts.isReadable())
            err << face.facts.file << ": " << face.facts.error << '\n';
    }
    if (json) {
        // All faces go into one array before printing, so an empty list still prints as a valid,
        // empty JSON array.
        QJsonArray all;
        for (const Face& face : listed)
            all.append(toJson(face));
        out << QJsonDocument(all).toJson(QJsonDocument::Indented);
    } else {
        for (const Face& face : listed)
            out << toLine(face) << '\n';
    }
    out.flush();
    err.flush();
    return 0;
}
