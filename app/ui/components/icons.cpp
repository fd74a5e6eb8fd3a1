/*
 * Turns SVG text embedded in the code into a QIcon of one colour, by putting the colour into the
 * text and rendering the result once for each of two pixel densities.
 */
#include "icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// 24 × 24 outlines; "currentColor" is replaced by the colour asked for.
const char* source(Icons::Name name)
{
    // There is no default case, so a compiler with switch warnings can point out an enumerator
    // that has no drawing yet.
    switch (name) {
    case Icons::Name::refresh:
        return R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="currentColor" d="M17.65 6.35A7.96 7.96 0 0 0 12 4a8 8 0 1 0 7.74 10h-2.08A6 6 0 1 1 12 6c1.66 0 3.14.69 4.22 1.78L13 11h7V4l-2.35 2.35z"/></svg>)svg";
    case Icons::Name::settings:
        return R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="currentColor" fill-rule="evenodd" d="M10.3 2h3.4l.5 2.6c.6.2 1.2.5 1.7.9l2.5-.9 1.7 2.9-2 1.7c.1.6.1 1.3 0 1.9l2 1.7-1.7 2.9-2.5-.9c-.5.4-1.1.7-1.7.9l-.5 2.6h-3.4l-.5-2.6c-.6-.2-1.2-.5-1.7-.9l-2.5.9-1.7-2.9 2-1.7a6 6 0 0 1 0-1.9l-2-1.7 1.7-2.9 2.5.9c.5-.4 1.1-.7 1.7-.9zM12 8.5a3.5 3.5 0 1 0 0 7 3.5 3.5 0 0 0 0-7z" transform="translate(0 1)"/></svg>)svg";
    case Icons::Name::photoSize:
        return R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="currentColor" d="M3 5a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2zm2 0v14h14V5zm2 11 3-4 2 2.5 3-4 3 5.5z"/></svg>)svg";
    }
    return "";
}

} // namespace

QIcon Icons::icon(Name name, const QColor& color, int size)
{
    QByteArray svg(source(name));
    // HexRgb writes "#rrggbb", so the alpha of the colour is dropped and the shape is filled
    // opaquely.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(size * scale, size * scale);
        // A new QPixmap has undefined contents, so it is cleared before the shape goes on top.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // The painter must finish before the pixmap is changed and copied into the icon. The ratio
        // is set only now, so that rendering filled the full pixel size: size 24 gives pixmaps of
        // 24 and 48 pixels that both measure 24.
        painter.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}
