#pragma once

#include <QHash>
#include <QPainterPath>
#include <QString>

#include <memory>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct hb_font_t;

// One face of one font file, open for shaping and for its glyph outlines. Outlines are in font units
// with y pointing down, so one face serves every pixel size. Not thread-safe: used on the UI thread.
class FontFace final {
public:
    // Null when the file cannot be opened as a scalable font.
    static std::shared_ptr<FontFace> open(FT_LibraryRec_* library, const QString& filePath, int faceIndex);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Distinct for every face opened in this process, so caches can key by it cheaply.
    quint64 id() const { return m_id; }
    const QString& filePath() const { return m_filePath; }
    int faceIndex() const { return m_faceIndex; }
    // The file's weight class, 1..1000.
    int weight() const { return m_weight; }
    double unitsPerEm() const { return m_unitsPerEm; }
    // Distance from the baseline to the top and to the bottom of a line, both positive, in font units.
    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; }

    bool hasCharacter(char32_t character) const;
    // Shaping at a scale of one font unit per unit; positions come back in font units (26.6).
    hb_font_t* shapingFont() const { return m_shapingFont; }

    // How much synthetic bold thickens a glyph and widens its advance, in font units.
    double emboldenStrength() const { return m_unitsPerEm / 24.0; }
    // Glyph outline in font units, y down; empty for a glyph without outline (space) or a broken one.
    const QPainterPath& outline(unsigned glyph, bool embolden);

private:
    FontFace(FT_FaceRec_* face, QString filePath, int faceIndex);

    quint64 m_id;
    FT_FaceRec_* m_face = nullptr;
    hb_font_t* m_shapingFont = nullptr;
    QString m_filePath;
    int m_faceIndex = 0;
    int m_weight = 400;
    double m_unitsPerEm = 1000;
    double m_ascent = 0;
    double m_descent = 0;
    QHash<quint64, QPainterPath> m_outlines;
};
