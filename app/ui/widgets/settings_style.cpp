/*
 * Derives the panel's fonts from a base font and builds its icons from SVG resources. The four
 * type styles share one helper, and pixmap goes through icon, so both give the same tinting.
 */
#include "settings_style.h"

#include "tinted_svg_icon.h"
#include "ui/app_theme.h"

#include <QPixmap>

namespace {
// Works on a copy, so family and other traits of the base survive; the pixel size replaces any
// point size.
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
    return icon(name, color).pixmap(QSize(size, size), devicePixelRatio);
}

QIcon SettingsStyle::icon(const QString& name, const QColor& color)
{
    // The name becomes a resource path, "gear" giving ":/assets/icons/gear.svg"; disabled icons
    // use the onSurface colour at 0.38 opacity.
    return tintedSvgIcon(QStringLiteral(":/assets/icons/%1.svg").arg(name), color,
                         AppTheme::withOpacity(AppTheme::onSurface(), 0.38));
}
