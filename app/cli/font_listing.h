#pragma once

#include "index/face_facts.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

// `glyphora_app --list`: what each face of the installed fonts, or of the files given, is, printed as a line
// each or as one JSON array. Runs without a window; the index kept on disk serves the faces that did not
// change since it was written.
class FontListing final {
public:
    struct Face {
        // The card's name.
        QString name;
        FaceFacts facts;
        // Its file is switched off for the programs that use fontconfig.
        bool disabled = false;
    };

    // files empty: the installed fonts. Folders given are searched for font files, as when opened.
    static QList<Face> faces(const QStringList& files, const QString& cacheFile);
    // One object with the keys scripts rely on; a face that cannot be read has `error` besides the file's
    // keys.
    static QJsonObject toJson(const Face& face);
    // family, style, file, face index and category, tab-separated; "disabled" after them for a face switched
    // off.
    static QString toLine(const Face& face);

    // The whole command: prints to out, a line on err for what could not be read. Returns the exit status.
    static int run(const QStringList& files, bool json, QTextStream& out, QTextStream& err);
};
