#pragma once

#include <QByteArray>
#include <QCache>
#include <QPoint>

class FontFace;

// Coverage masks of single glyphs, filled and stroked, at one of four horizontal sub-pixel positions.
// A text is drawn by adding up the masks of its glyphs, so a changed letter costs one cached lookup
// instead of rasterising the whole text again. UI thread only.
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
    };

    explicit GlyphMaskCache(qsizetype maxBytes = 32 * 1024 * 1024);

    // Valid until the next call.
    const Masks& masks(FontFace& face, unsigned glyph, bool embolden, double devicePixelSize,
                       double deviceOutlineWidth, int phase, bool sideways = false);
    qsizetype bytes() const { return m_masks.totalCost(); }
    qsizetype maxBytes() const { return m_masks.maxCost(); }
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
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.face, key.glyph, key.embolden, key.pixelSize, key.outlineWidth,
                              key.phase, key.sideways);
        }
    };

    QCache<Key, Masks> m_masks;
    Masks m_uncached;
};
