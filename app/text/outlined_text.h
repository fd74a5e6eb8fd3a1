#pragma once

#include "cache_figures.h"
#include "text_style.h"
#include "typesetting.h"

#include <QCache>
#include <QImage>
#include <QRgb>
#include <QSizeF>

#include <memory>
#include <vector>

class FontFaceRegistry;
class GlyphMaskCache;
class ShapedText;

// Draws sample texts with an optional outline: four identical stroke layers along the glyph contours
// under the filled text, so a translucent outline of alpha a shows as 1 - (1 - a)^4. Each text is drawn
// once into a layer that is kept while its inputs stay the same; moving a text reuses its layer.
// UI thread only.
class OutlinedText final {
public:
    struct Params {
        TextStyle style;
        QString text;
        // Logical pixels.
        double pixelSize = 0;
        // 100..900; always drawn from the style's own file: through its weight axis when it has one, else
        // emboldened from 600 when the file is lighter.
        int weight = 400;
        QRgb fillColor = 0xFF000000;
        // Logical pixels; anything not greater than 0 (NaN included) draws no outline.
        double outlineWidth = 0;
        QRgb outlineColor = 0xFF000000;
        // Lines wrap at the width, each aligned in the block; the block is cut at the height.
        QSizeF maxSize;
        Qt::Alignment alignment = Qt::AlignHCenter;
        qreal devicePixelRatio = 1;
        Typesetting typesetting;
        // Where a variable file is drawn on each of its axes, in the file's order; empty follows the
        // weight (and the pixel size on an optical-size axis).
        QList<double> coordinates;
        // Which of a colour font's palettes its COLR glyphs take, 0 the font's default; one it lacks is its
        // first.
        int palette = 0;

        bool operator==(const Params&) const = default;
        size_t hash(size_t seed) const;
        friend size_t qHash(const Params& params, size_t seed = 0) { return params.hash(seed); }
    };

    struct Layer {
        // Premultiplied ARGB32 carrying the device pixel ratio; null when the text leaves no ink.
        QImage image;
        // Where the image's top-left corner lies from the block's top-left corner, in logical pixels.
        QPointF offset;
        // The laid-out text block (placement and hit testing use it); empty when the face cannot be used.
        QSizeF blockSize;
    };

    explicit OutlinedText(qsizetype maxLayerBytes = 64 << 20, qsizetype maxGlyphBytes = 32 << 20);
    ~OutlinedText();
    OutlinedText(const OutlinedText&) = delete;
    OutlinedText& operator=(const OutlinedText&) = delete;

    static bool drawsOutline(double outlineWidth) { return outlineWidth > 0; }
    // The request as the cache keys it: equal-looking requests compare equal (NaNs, ignored colours).
    static Params normalized(Params params);

    // The text's layer, from the cache when an equal request was drawn before.
    std::shared_ptr<const Layer> layer(const Params& params);

    qsizetype layerBytes() const { return m_layers.totalCost(); }
    qsizetype glyphBytes() const;
    // Budgets, each dropping what was used least recently until the rest fit: the rendered layers, the glyph
    // masks they are made from, and the number of font faces kept open.
    void setMaxLayerBytes(qsizetype bytes) { m_layers.setMaxCost(bytes); }
    void setMaxGlyphBytes(qsizetype bytes);
    void setMaxOpenFaces(qsizetype count);
    void setMaxOpenFaceBytes(qsizetype bytes);
    // The layers, glyph masks and open faces held, each against its budget.
    QList<CacheFigures> cacheFigures() const;
    // Drops the rendered layers and keeps the glyph masks they were made from.
    void clearLayers() { m_layers.clear(); }
    // Drops everything, the open font files included: after fonts changed on disk, the next layer reads them
    // afresh.
    void clear();

private:
    std::shared_ptr<const Layer> render(const Params& params);
    void renderWithMasks(const ShapedText& shaped, const Params& params, Layer& layer);

    std::unique_ptr<FontFaceRegistry> m_faces;
    std::unique_ptr<GlyphMaskCache> m_glyphs;
    QCache<Params, std::shared_ptr<const Layer>> m_layers;
    // The coverage a layer is added up in, kept from one layer to the next: fresh memory for each costs a
    // page fault for every 4 KB of it.
    std::vector<uchar> m_fillCoverage;
    std::vector<uchar> m_outlineCoverage;
};
