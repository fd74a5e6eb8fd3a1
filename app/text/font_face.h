#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QString>

#include <memory>

class ColrPaintTable;
class SvgGlyphTable;
struct FT_FaceRec_;
struct FT_LibraryRec_;
struct hb_face_t;
struct hb_font_t;

// One face of one font file, open for shaping and for its glyph outlines. Outlines are in font units
// with y pointing down, so one face serves every pixel size. A variable file is opened once for each
// instance it is drawn at. Not thread-safe: used on the UI thread.
class FontFace final {
public:
    // One design axis of a variable file, in its own units (wght 100..900, opsz in points).
    struct Axis {
        QString tag;
        double minimum = 0;
        double defaultValue = 0;
        double maximum = 0;
        // From the file's name table; empty when it has none.
        QString name;
        // The file asks for the axis not to be offered to users.
        bool hidden = false;
        bool operator==(const Axis&) const = default;
    };
    // A named instance (Light, Bold Condensed...) with one coordinate for each axis.
    struct NamedInstance {
        QString name;
        QList<double> coordinates;
        bool operator==(const NamedInstance&) const = default;
    };

    // Null when the file cannot be opened as a scalable font. Coordinates, one for each axis in the file's
    // order, choose the instance of a variable file; empty opens its default instance.
    static std::shared_ptr<FontFace> open(FT_LibraryRec_* library, const QString& filePath, int faceIndex,
                                          const QList<double>& coordinates = {});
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

    // Empty for a static file.
    const QList<Axis>& axes() const { return m_axes; }
    QList<NamedInstance> namedInstances() const;
    // Where the face is drawn on each axis; empty for a static file.
    const QList<double>& coordinates() const { return m_coordinates; }
    // True when the weight is drawn through the file's own wght axis, never by emboldening.
    bool hasWeightAxis() const;
    // The instance a text is drawn at: wght at the weight and opsz at the pixel size (as browsers set it),
    // each within its axis, every other axis at its default. A pixel size of 0 leaves opsz at its default.
    QList<double> coordinatesFor(int weight, double pixelSize) const;

    bool hasCharacter(char32_t character) const;
    // Shaping at a scale of one font unit per unit; positions come back in font units (26.6).
    hb_font_t* shapingFont() const { return m_shapingFont; }
    // The same for vertical text, at the same scale and coordinates.
    hb_font_t* verticalShapingFont();

    // How much synthetic bold thickens a glyph and widens its advance, in font units.
    double emboldenStrength() const { return m_unitsPerEm / 24.0; }
    // Glyph outline in font units, y down; empty for a glyph without outline (space) or a broken one.
    const QPainterPath& outline(unsigned glyph, bool embolden);
    // The glyph alone, filled by FreeType's own rasteriser at a size in device pixels: an Alpha8 image
    // whose top-left corner lies at origin from the pen position (device pixels, y down). Null for a glyph
    // without ink. Unlike outline(), nothing is kept, so a map of tens of thousands of glyphs costs no
    // memory here.
    QImage glyphImage(unsigned glyph, double devicePixelSize, QPoint* origin);
    // The file has colour glyphs of some kind (bitmap strikes, COLR layers or paint graphs, SVG documents).
    bool hasColor() const { return m_hasColor; }
    // A font of colour bitmap strikes alone: no outline to draw or stroke, no sub-pixel positions.
    bool isBitmapOnly() const { return m_bitmapOnly; }
    // The glyph in its own colours at a size in device pixels, offset from the pen by a fraction of a pixel:
    // premultiplied ARGB32 whose top-left corner lies at origin from the pen (device pixels, y down). The
    // foreground colour fills the parts the font leaves to the text's colour. Null when the glyph has no
    // colour form (or a broken one): it is drawn from its outline. The palette is an index into the file's
    // palettes, the first when it has no such palette.
    QImage colorImage(unsigned glyph, double devicePixelSize, QPointF offset, QRgb foreground, int palette,
                      QPoint* origin);
    // How many CPAL palettes the file offers its COLR glyphs, 0 without any.
    int paletteCount() const;
    // The glyph the file's character map gives the character, 0 when it has none.
    unsigned glyphIndex(char32_t character) const;

    // The memory of the tables HarfBuzz read from the file so far (shaping reads more as it needs them).
    qsizetype tableBytes() const;

    struct Tables;

private:
    FontFace(FT_FaceRec_* face, QString filePath, int faceIndex, const QList<double>& coordinates);
    // A HarfBuzz face reading the tables of the file into memory of their own (counted in tableBytes()).
    hb_face_t* createTables();
    void readAxes();
    void applyCoordinates(const QList<double>& coordinates);

    quint64 m_id;
    FT_FaceRec_* m_face = nullptr;
    // Outlives the shaping fonts, whose tables it reads.
    std::unique_ptr<Tables> m_tables;
    hb_font_t* m_shapingFont = nullptr;
    hb_font_t* m_verticalShapingFont = nullptr;
    QString m_filePath;
    int m_faceIndex = 0;
    int m_weight = 400;
    double m_unitsPerEm = 1000;
    bool m_hasColor = false;
    bool m_bitmapOnly = false;
    // Read at the first colour glyph asked for; null when the file has no paint graphs or SVG glyphs.
    std::unique_ptr<ColrPaintTable> m_paints;
    std::unique_ptr<SvgGlyphTable> m_svgGlyphs;
    bool m_colorTablesRead = false;
    double m_ascent = 0;
    double m_descent = 0;
    QList<Axis> m_axes;
    QList<double> m_coordinates;
    QHash<quint64, QPainterPath> m_outlines;
};
