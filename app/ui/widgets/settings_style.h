#pragma once

#include <QFont>
#include <QIcon>

class QColor;

// Type styles and icons shared by the settings panel's views, so every heading of one rank looks alike.
namespace SettingsStyle {
QFont largeTitle(const QFont& base);
QFont mediumTitle(const QFont& base);
QFont smallTitle(const QFont& base);
QFont smallBody(const QFont& base);

// One of the panel's icons ("gear", "close", "image", "add", "restore", "center_focus", "eyedropper",
// "copy"), drawn in the given colour.
QIcon icon(const QString& name, const QColor& color);
QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio);
} // namespace SettingsStyle
