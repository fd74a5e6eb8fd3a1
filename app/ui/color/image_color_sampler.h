#pragma once

#include <QPointF>
#include <QRgb>

#include <optional>

class QImage;

// The colour of a background image at a point given as fractions of its width and height, as a card's
// picture reports a click: (0, 0) is the top-left corner, (1, 1) the bottom-right one. The fractions make
// the image's own size irrelevant, so a decoded copy at any scale answers the same point.
namespace ImageColorSampler {
// The pixel under the point, as the card shows it: a translucent pixel is laid over the picture's white, so
// the colour is opaque. No colour for a null image or a point outside it.
std::optional<QRgb> colorAt(const QImage& image, QPointF fraction);
} // namespace ImageColorSampler
