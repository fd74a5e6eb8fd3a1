#pragma once

#include "font_listing.h"

#include <QList>
#include <QString>

class QTextStream;

// `glyphora_app --similar NAME_OR_FILE`: the faces that look most like one face, nearest first, without a
// window.
class FontSimilarity final {
public:
    struct Near {
        // Into the faces searched.
        qsizetype index = 0;
        double distance = 0;
    };

    // The faces among `faces` nearest to `query`, nearest first, at most limit of them; the query itself
    // (the same file and face) and faces that cannot be compared with it are left out.
    static QList<Near> nearest(const FaceFacts& query, const QList<FontListing::Face>& faces, int limit);

    // The whole command over the installed fonts. nameOrFile: a card's name as --list prints it, or a
    // font file's path. Returns the exit status.
    static int run(const QString& nameOrFile, int limit, bool json, QTextStream& out, QTextStream& err);
};
