#pragma once

#include "character_map.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What one face of a font file says about itself, for the details of one card: its names from the name
// table, its format, the scripts its character map covers, its variation axes and its OpenType features.
// Names are read with the table's platform rules: Windows Unicode names first (Japanese ones when asked
// for and present, else English, else any), then Unicode-platform names, then Macintosh Roman English.
// A name the file lacks, or that its broken table cannot give, is empty.
struct FT_FaceRec_;

struct FontDetails {
    enum class Script {
        latin,
        greek,
        cyrillic,
        armenian,
        hebrew,
        arabic,
        devanagari,
        thai,
        hangul,
        kana,
        kanji
    };
    struct ScriptCount {
        Script script;
        qsizetype count;
        bool operator==(const ScriptCount&) const = default;
    };
    struct Axis {
        QString tag;
        QString name;
        double minimum = 0;
        double defaultValue = 0;
        double maximum = 0;
    };
    struct Instance {
        QString name;
        // One value per axis, in the axes' order.
        QList<double> coordinates;
    };

    // False when the file cannot be opened as a font at all; only filePath and fileSize are set then.
    bool isReadable = false;
    QString filePath;
    qint64 fileSize = -1;

    QString family;
    QString style;
    QString fullName;
    QString version;
    QString designer;
    QString designerUrl;
    QString vendor;
    QString vendorUrl;
    QString copyright;
    QString licence;
    QString licenceUrl;

    // "TrueType", "CFF" or "CFF2" (or what FreeType calls another format).
    QString format;
    bool isVariable = false;
    int faceIndex = 0;
    int faceCount = 1;
    int glyphCount = 0;
    int unitsPerEm = 0;
    // The CPAL palettes a colour font offers, 0 without any.
    int palettes = 0;

    CharacterMap characters;
    // The scripts with at least one character, in the enum's order.
    QList<ScriptCount> scripts;
    QList<Axis> axes;
    QList<Instance> instances;
    // GSUB and GPOS feature tags, sorted, each once.
    QStringList features;

    // Any thread. japaneseNames: prefer the Japanese names where the file has them.
    static FontDetails read(const QString& filePath, int faceIndex, bool japaneseNames);
    static QList<ScriptCount> countScripts(const CharacterMap& characters);
    // Pieces of read(), for the other readers of an open face: the best record of each name ID, and the
    // sorted GSUB and GPOS feature tags.
    static QHash<unsigned, QString> readNames(FT_FaceRec_* face, bool japaneseNames);
    static QStringList readFeatures(FT_FaceRec_* face);
    // An OpenType tag as text, trailing spaces dropped ("SVG "), and whether the face has that table.
    static QString tagText(unsigned long tag);
    static bool hasTable(FT_FaceRec_* face, unsigned long tag);
};
