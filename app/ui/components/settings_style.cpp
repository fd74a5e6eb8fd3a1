/*
 * Supplies the settings pages with fonts derived from a base font and with tinted icons loaded
 * from SVG resources. Each font keeps the base's family and changes only its size and weight.
 */
#include "settings_style.h"

#include "ui/app_theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {
QFont sized(const QFont& base, int pixelSize, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}
} // namespace

QFont SettingsStyle::largeTitle(const QFont& base)
{
    return sized(base, 22, QFont::Normal);
}

QFont SettingsStyle::mediumTitle(const QFont& base)
{
    return sized(base, 16, QFont::Medium);
}

QFont SettingsStyle::smallTitle(const QFont& base)
{
    return sized(base, 14, QFont::Medium);
}

QFont SettingsStyle::smallBody(const QFont& base)
{
    return sized(base, 12, QFont::Normal);
}

QPixmap SettingsStyle::pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio)
{
    // At size 20 and ratio 1.25 this gives 25 real pixels, which the ratio set at the end turns
    // back into 20.
    const int device = qRound(size * devicePixelRatio);
    QPixmap pixmap(device, device);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/settings/%1.svg").arg(name));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // The files are drawn in black; painting the colour over their own coverage tints them.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the colour by the alpha already there, so transparent areas stay
    // transparent and soft edges stay soft.
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon SettingsStyle::icon(const QString& name, const QColor& color)
{
    // Without an application object there is no screen ratio to ask for, so 1 is used.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QIcon icon;
    for (int size : {16, 20, 24, 32})
        icon.addPixmap(pixmap(name, size, color, ratio));
    return icon;
}
