/*
 * Renders an SVG in one flat colour through a custom icon engine. Painting and both pixmap
 * requests end in scaledPixmap, which picks the colour for the mode, looks in the application-wide
 * QPixmapCache and draws the SVG only on a miss.
 */
#include "tinted_svg_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace {

class TintedSvgIconEngine final : public QIconEngine {
public:
    TintedSvgIconEngine(QString resource, QColor color, QColor disabledColor)
        : m_resource(std::move(resource)), m_color(color), m_disabledColor(disabledColor)
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Renders at the target's pixel density, so the icon stays sharp on a scaled screen.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap image = scaledPixmap(rect.size(), mode, state, ratio);
        painter->drawPixmap(rect, image);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // Active and Selected modes share the normal colour; the on/off state has no effect.
        const QColor color = mode == QIcon::Disabled ? m_disabledColor : m_color;
        const QSize pixels = size * scale;
        // Holds everything that changes the pixels, so two engines with the same resource, colour
        // and size share an entry.
        const QString key = QStringLiteral("tinted:%1:%2:%3x%4")
                                .arg(m_resource)
                                .arg(color.rgba(), 0, 16)
                                .arg(pixels.width())
                                .arg(pixels.height());
        QPixmap result;
        if (!QPixmapCache::find(key, &result)) {
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            QSvgRenderer(m_resource).render(&painter, QRectF(QPointF(0, 0), pixels));
            // Keep the drawing's coverage and replace its colour.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), color);
            // The painter must let go of the image before it is moved into the pixmap.
            painter.end();
            result = QPixmap::fromImage(std::move(image));
            QPixmapCache::insert(key, result);
        }
        // Set on each return because the key counts pixels only: 24 at scale 2 and 48 at scale 1
        // find the same entry but need different ratios.
        result.setDevicePixelRatio(scale);
        return result;
    }

    QIconEngine* clone() const override
    {
        return new TintedSvgIconEngine(m_resource, m_color, m_disabledColor);
    }

private:
    QString m_resource;
    QColor m_color;
    QColor m_disabledColor;
};

} // namespace

QIcon tintedSvgIcon(const QString& resource, const QColor& color, const QColor& disabledColor)
{
    // QIcon takes ownership of the engine.
    return QIcon(new TintedSvgIconEngine(resource, color, disabledColor));
}
