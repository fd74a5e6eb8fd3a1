#pragma once

#include "font_listing.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

// `glyphora_app --disable NAME…` and `--enable NAME…`: installed fonts switched off for every fontconfig
// program, or on again, without a window. A NAME is a card's name as `--list` prints it, a typographic
// family (all its files) or a font file's path.
class FontSwitch final {
public:
    struct Resolved {
        QStringList files;
        // One line per NAME that names no installed font, or an opened one.
        QStringList errors;
    };
    // The files the names stand for among the installed faces; disabled: the files switched off now, which
    // can be switched on by path or name even when they are gone from disk.
    static Resolved resolve(const QStringList& names, const QList<FontListing::Face>& installed,
                            const QSet<QString>& disabled);

    // The whole command: changes nothing unless every name is understood. Returns the exit status.
    static int run(bool disable, const QStringList& names, QTextStream& out, QTextStream& err);
};
