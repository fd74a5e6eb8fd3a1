/*
 * Turns the fractions into a pixel position, clamps it to the image and blends that pixel with
 * white.
 */
#include "image_color_sampler.h"

#include <QImage>

#include <algorithm>
#include <cmath>

std::optional<QRgb> ImageColorSampler::colorAt(const QImage& image, QPointF fraction)
{
    // The range check is negated so that NaN, which fails every comparison, is rejected too.
    if (image.isNull() || !(fraction.x() >= 0 && fraction.x() <= 1 && fraction.y() >= 0 && fraction.y() <= 1))
        return std::nullopt;
    // The right and bottom edges belong to the last column and row.
    const int x = std::min(image.width() - 1, int(std::floor(fraction.x() * image.width())));
    // In an image 100 high, a fraction of 1 gives 100 and is clamped to 99.
    const int y = std::min(image.height() - 1, int(std::floor(fraction.y() * image.height())));
    const QColor pixel = image.pixelColor(x, y);
    const double alpha = pixel.alphaF();
    const auto overWhite = [alpha](int channel) {
        return int(std::lround(channel * alpha + 255 * (1 - alpha)));
    };
    // Black at alpha 0.2 gives 204 in each channel.
    return qRgb(overWhite(pixel.red()), overWhite(pixel.green()), overWhite(pixel.blue()));
}
