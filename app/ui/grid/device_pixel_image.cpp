/*
 * Draws an image in raw device pixels when ratio, transform and position allow it, and through the
 * ordinary drawImage() otherwise.
 */
#include "device_pixel_image.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

void DevicePixelImage::draw(QPainter& painter, QPointF at, const QImage& image)
{
    const qreal ratio = image.devicePixelRatio();
    const QTransform& world = painter.worldTransform();
    const QPointF device = world.map(at) * ratio;
    const QPointF whole(std::round(device.x()), std::round(device.y()));
    // At ratio 2 a mapped x of 10.5 lands on pixel 21 and qualifies, while 10.25 gives 20.5 and
    // does not.
    if (ratio == 1 || world.type() > QTransform::TxTranslate || !painter.device() ||
        painter.device()->devicePixelRatioF() != ratio || std::abs(device.x() - whole.x()) > 1e-6 ||
        std::abs(device.y() - whole.y()) > 1e-6) {
        painter.drawImage(at, image);
        return;
    }
    painter.save();
    // Replaces the world transform, since its translation is already contained in the whole point.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    // The same pixels seen at ratio 1: setting a copy's ratio would copy them.
    const QImage pixels(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                        image.format());
    painter.drawImage(whole, pixels);
    painter.restore();
}
