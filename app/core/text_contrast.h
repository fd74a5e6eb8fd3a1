#pragma once

#include "text/outlined_text.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRgb>

#include <optional>

// How well a sample text stands out from the image it lies on, by WCAG 2's relative luminance and contrast
// ratio (1 to 21). Pure functions of pixels: the text's ink as the text engine draws it and the background
// pixels under it.
class TextContrast final {
public:
    // The share of the ink's pixels that may lie below the figure reported: the low end, not the average,
    // since a title that vanishes over one bright patch is lost there whatever the rest does.
    static constexpr double lowShare = 0.1;
    // Below this a text is hard to read even large (WCAG 2 asks 3:1 for large text).
    static constexpr double minimumRatio = 3.0;
    // An outline this wide or wider is what meets the background; a thinner one does not separate the fill.
    static constexpr double separatingOutline = 1.0;

    // The sRGB colour's relative luminance, 0 (black) to 1 (white); alpha is ignored.
    static double relativeLuminance(QRgb color);
    // (lighter + 0.05) / (darker + 0.05); alpha is ignored.
    static double ratio(QRgb a, QRgb b);
    // The colour that meets the background: the outline's when it is at least separatingOutline wide.
    static QRgb edgeColor(QRgb fill, double outlineWidth, QRgb outline);

    // The lowShare quantile of the per-pixel contrast between edge and the background under every pixel of
    // ink (alpha at least half) placed with its top-left corner at origin in the background. The edge colour
    // is blended over each background pixel by its alpha, and the background over white, as the card draws
    // them. Nothing when no ink lies on the background.
    static std::optional<double> lowEnd(const QImage& background, const QImage& ink, QPoint origin,
                                        QRgb edge);

    // The text drawn by the engine at the card's composition (params' maxSize is the picture area, the
    // background already scaled to it) at its relative position, measured as lowEnd does.
    static std::optional<double> overImage(OutlinedText& engine, const OutlinedText::Params& params,
                                           QPointF position, const QImage& background);
};
