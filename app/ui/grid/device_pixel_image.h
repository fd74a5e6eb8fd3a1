#pragma once

#include <QPointF>

class QImage;
class QPainter;

namespace DevicePixelImage {
// Draws the image with its top left corner at the point, as QPainter::drawImage does, to the same pixels. On
// a screen of a ratio other than 1, QPainter draws even an image made for that ratio through its general
// path, which hands a blend of more than 95 lines to Qt's own pool of threads and waits for it: with the text
// workers busy, the hand-over costs more than the copy. An image of the painter's ratio landing on whole
// device pixels is drawn in device pixels instead, where QPainter copies it directly.
void draw(QPainter& painter, QPointF at, const QImage& image);
} // namespace DevicePixelImage
