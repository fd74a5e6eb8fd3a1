#pragma once

#include "face_likeness.h"
#include "font_licence.h"
#include "typeface_category.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct FT_FaceRec_;

// What one face of a font file is, read from the font itself: the record the font index keeps for each
// face, and what `--list` prints. Any thread.
struct FaceFacts {
    struct Axis {
        QString tag;
        double minimum = 0;
        double defaultValue = 0;
        double maximum = 0;
        bool operator==(const Axis&) const = default;
    };

    QString file;
    int faceIndex = 0;
    // The faces the file holds (1 for a file that is not a collection).
    int faceCount = 1;
    qint64 fileSize = -1;
    // Milliseconds since the epoch; with the size, what tells a changed file.
    qint64 modified = 0;
    // Why the face could not be read; empty when it was. Only the file's fields are set then.
    QString error;

    // The typographic family and style (name IDs 16 and 17), else the legacy ones (1 and 2).
    QString family;
    QString style;
    // The OS/2 weight and width classes (400 regular, 5 normal width); from the style flags without OS/2.
    int weight = 400;
    int width = 5;
    bool italic = false;
    // Fixed pitch in the post table, or equal advances of the Latin letters.
    bool monospace = false;
    QList<Axis> axes;
    // GSUB and GPOS feature tags, sorted, each once.
    QStringList features;
    // ISO 15924 codes of the scripts the character map writes, sorted.
    QStringList scripts;
    // BCP 47 tags of the languages whose alphabets the character map covers (fontconfig's orthographies),
    // sorted.
    QStringList languages;
    // The colour tables present: "COLR", "CPAL", "SVG", "sbix", "CBDT".
    QStringList colour;
    FontLicence licence;
    TypefaceCategory category = TypefaceCategory::sansSerif;
    QString designer;
    QString vendor;
    QString version;
    // How the face looks, for "More Like This".
    FaceLikeness likeness;

    bool operator==(const FaceFacts&) const = default;
    bool isReadable() const { return error.isEmpty(); }
    bool isVariable() const { return !axes.isEmpty(); }

    // Makes equal texts, lists and likeness images of many faces (languages, features, licence texts; the
    // images of copies of one file) share one copy: at tens of thousands of faces the copies would be most of
    // the index's memory.
    class Sharing {
    public:
        void share(FaceFacts& facts);

    private:
        QSet<QString> m_texts;
        QSet<QStringList> m_lists;
        QSet<QByteArray> m_images;
    };

    // Every face of a file, in order; one record with `error` set when the file is no font (or none of its
    // faces opens).
    static QList<FaceFacts> readFile(const QString& filePath);
    // One face of a file.
    static FaceFacts read(const QString& filePath, int faceIndex);
};
