#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QPoint>
#include <QRgb>

#include <memory>

class FontFace;

// Coverage masks of single glyphs, filled and stroked, at one of four horizontal sub-pixel positions.
// A text is drawn by adding up the masks of its glyphs, so a changed letter costs one cached lookup
// instead of rasterising the whole text again. A colour glyph keeps its picture instead of a fill mask,
// and its outline follows the picture's silhouette. UI thread only.
class GlyphMaskCache final {
public:
    static constexpr int phases = 4;

    struct Mask {
        // Top-left corner relative to the pen position, in device pixels.
        QPoint origin;
        int width = 0;
        int height = 0;
        QByteArray coverage;
        bool isEmpty() const { return width <= 0 || height <= 0; }
    };
    struct Masks {
        Mask fill;
        // Empty when no outline is drawn.
        Mask outline;
        // A colour glyph's picture, premultiplied ARGB32, drawn over the fill with its corner at colorOrigin
        // from the pen; null for an outline glyph.
        QImage color;
        QPoint colorOrigin;
    };

    explicit GlyphMaskCache(qsizetype maxBytes = 32 * 1024 * 1024);

    // Valid until the next call.
    // The foreground colour fills the parts of a colour glyph its font leaves to the text's colour; the
    // palette is one of the font's colour palettes.
    const Masks& masks(FontFace& face, unsigned glyph, bool embolden, double devicePixelSize,
                       double deviceOutlineWidth, int phase, bool sideways = false, QRgb foreground = 0,
                       int palette = 0);
    qsizetype bytes() const { return m_masks.totalCost(); }
    qsizetype maxBytes() const { return m_masks.maxCost(); }
    qsizetype count() const { return m_masks.count(); }
    // Drops the masks used least recently until the rest fit.
    void setMaxBytes(qsizetype maxBytes) { m_masks.setMaxCost(maxBytes); }
    void clear() { m_masks.clear(); }

private:
    // The face's id names the instance of a variable file, so its coordinates are part of the key.
    struct Key {
        quint64 face;
        unsigned glyph;
        bool embolden;
        float pixelSize;
        float outlineWidth;
        int phase;
        bool sideways;
        // Only for a face with colour glyphs, 0 for any other.
        QRgb foreground;
        int palette;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.face, key.glyph, key.embolden, key.pixelSize, key.outlineWidth,
                              key.phase, key.sideways, key.foreground, key.palette);
        }
    };

    const Masks& store(const Key& key, std::unique_ptr<Masks> masks);

    QCache<Key, Masks> m_masks;
    Masks m_uncached;
};
