/*
 * Ranks the installed faces by how far their likeness lies from that of one chosen face. The
 * command lists the installed faces, finds the chosen one by card name or reads it from a file,
 * and passes both to the ranking. The ranking returns positions in that list rather than copies,
 * and the printing step uses them to look up names and files.
 */
#include "font_similarity.h"

#include "index/font_index.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <cmath>

QList<FontSimilarity::Near> FontSimilarity::nearest(const FaceFacts& query,
                                                    const QList<FontListing::Face>& faces, int limit)
{
    QList<Near> found;
    if (!query.likeness.isValid() || limit <= 0)
        return found;
    for (qsizetype i = 0; i < faces.size(); ++i) {
        const FaceFacts& other = faces[i].facts;
        // Both file and index must match, so the other faces of the same collection remain
        // candidates.
        if (other.file == query.file && other.faceIndex == query.faceIndex)
            continue;
        const double distance = FaceLikeness::distance(query.likeness, other.likeness);
        // Pairs that cannot be compared have no finite distance. Dropping them here also keeps NaN
        // out of the sort, whose comparison would not be a valid order with it.
        if (std::isfinite(distance))
            found.append({i, distance});
    }
    // Clamped to what was found: with a limit of 10 and 3 candidates, end is the third place, not
    // past the list.
    const auto end = found.begin() + std::min<qsizetype>(limit, found.size());
    // Sorts only the part that is kept. Equal distances fall back to the position in the list, so
    // the same input gives the same order each time.
    std::partial_sort(found.begin(), end, found.end(), [](const Near& a, const Near& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
    });
    found.erase(end, found.end());
    return found;
}

int FontSimilarity::run(const QString& nameOrFile, int limit, bool json, QTextStream& out, QTextStream& err)
{
    const QList<FontListing::Face> faces = FontListing::faces({}, FontIndex::defaultCacheFile());
    std::optional<FaceFacts> query;
    for (const FontListing::Face& face : faces) {
        // The first readable face with this name wins, even if others share it. Installed names
        // are tried before the file system, so a file in the working directory cannot hide a font
        // of the same name.
        if (face.name == nameOrFile && face.facts.isReadable()) {
            query = face.facts;
            break;
        }
    }
    if (!query && QFileInfo(nameOrFile).isFile()) {
        // Only face 0 of a file given by path is compared, also when the file is a collection.
        query = FaceFacts::read(QFileInfo(nameOrFile).absoluteFilePath(), 0);
        if (!query->isReadable()) {
            err << "glyphora_app: " << nameOrFile << ": " << query->error << '\n';
            return 1;
        }
    }
    if (!query) {
        err << "glyphora_app: no font is named " << nameOrFile
            << " (names as --list prints them, or a font file)\n";
        return 1;
    }
    // Checked before ranking because nearest() would return an empty list, which would look like a
    // search that found nothing.
    if (!query->likeness.isValid()) {
        err << "glyphora_app: " << nameOrFile
            << " writes neither Latin nor Japanese, so it is compared with none\n";
        return 1;
    }
    // The results index into faces, so that list has to stay unchanged until they are printed.
    const QList<Near> near = nearest(*query, faces, limit);
    if (json) {
        QJsonArray all;
        for (const Near& n : near) {
            const FontListing::Face& face = faces[n.index];
            all.append(QJsonObject{{QStringLiteral("name"), face.name},
                                   {QStringLiteral("family"), face.facts.family},
                                   {QStringLiteral("style"), face.facts.style},
                                   {QStringLiteral("file"), face.facts.file},
                                   {QStringLiteral("faceIndex"), face.facts.faceIndex},
                                   {QStringLiteral("distance"), n.distance}});
        }
        out << QJsonDocument(all).toJson(QJsonDocument::Indented);
    } else {
        for (const Near& n : near) {
            const FontListing::Face& face = faces[n.index];
            out << QString::number(n.distance, 'f', 3) << '\t' << face.name << '\t' << face.facts.file
                << '\n';
        }
    }
    out.flush();
    return 0;
}
