/*
 * Measures contrast pixel by pixel and reports a low quantile. overImage() has the engine draw the
 * text, works out where that layer lies on the background and picks the edge colour; lowEnd() then
 * blends and compares the pixels through over() and ratio(). Nothing is kept between calls.
 */
#include "text_contrast.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double linear(int channel)
{
    // Channels up to 10 take the straight part (10 / 255 = 0.039), 11 and above the power curve.
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// a over b by a's alpha, b taken as opaque.
QRgb over(QRgb a, QRgb b)
{
    const int alpha = qAlpha(a);
    const auto mix = [alpha](int top, int bottom) {
        // Adding 127 before the division rounds to the nearest value instead of down.
        return (top * alpha + bottom * (255 - alpha) + 127) / 255;
    };
    return qRgb(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)));
}

} // namespace

double TextContrast::relativeLuminance(QRgb color)
{
    return 0.2126 * linear(qRed(color)) + 0.7152 * linear(qGreen(color)) + 0.0722 * linear(qBlue(color));
}

double TextContrast::ratio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QRgb TextContrast::edgeColor(QRgb fill, double outlineWidth, QRgb outline)
{
    return outlineWidth >= separatingOutline ? outline : fill;
}

std::optional<double> TextContrast::lowEnd(const QImage& background, const QImage& ink, QPoint origin,
                                           QRgb edge)
{
    if (background.isNull() || ink.isNull())
        return std::nullopt;
    const QImage ground = background.convertToFormat(QImage::Format_ARGB32);
    const QImage mask = ink.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Clipping to the background keeps both row reads in bounds when the text hangs over an edge;
    // without overlap the loops do not run.
    const QRect covered = QRect(origin, mask.size()) & ground.rect();
    std::vector<float> ratios;
    ratios.reserve(size_t(std::max(0, covered.width() * covered.height())));
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        const auto* groundRow = reinterpret_cast<const QRgb*>(ground.constScanLine(y));
        const auto* inkRow = reinterpret_cast<const QRgb*>(mask.constScanLine(y - origin.y()));
        for (int x = covered.left(); x <= covered.right(); ++x) {
            if (qAlpha(inkRow[x - origin.x()]) < 128)
                continue;
            const QRgb under = over(groundRow[x], qRgb(255, 255, 255));
            ratios.push_back(float(ratio(over(edge, under), under)));
        }
    }
    if (ratios.empty())
        return std::nullopt;
    // Truncated to an index: of 50 ratios, 49 * 0.1 = 4.9 gives index 4, the fifth lowest.
    // nth_element needs no full sort for that.
    const auto nth = ratios.begin() + std::ptrdiff_t(double(ratios.size() - 1) * lowShare);
    std::nth_element(ratios.begin(), nth, ratios.end());
    return double(*nth);
}

std::optional<double> TextContrast::overImage(OutlinedText& engine, const OutlinedText::Params& params,
                                              QPointF position, const QImage& background)
{
    OutlinedText::Params plain = params;
    // One layer pixel must match one background pixel, whatever the screen's ratio.
    plain.devicePixelRatio = 1;
    const auto layer = engine.layer(plain);
    if (!layer || layer->image.isNull())
        return std::nullopt;
    // Placed as the card places it: the point at the same fractions of the block and of the picture meet.
    const QSizeF picture = params.maxSize;
    // At x = 0.5, a block 100 wide in a picture 400 wide starts at 150.
    const QPointF block(position.x() * (picture.width() - layer->blockSize.width()),
                        position.y() * (picture.height() - layer->blockSize.height()));
    const QPointF origin = QPointF(std::round(block.x()), std::round(block.y())) + layer->offset;
    return lowEnd(background, layer->image, origin.toPoint(),
                  edgeColor(params.fillColor, params.outlineWidth, params.outlineColor));
}
