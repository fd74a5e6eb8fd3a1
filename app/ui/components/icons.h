#pragma once

#include <QIcon>

// The interface's icons, drawn from small SVG sources in the colour asked for.
namespace Icons {
enum class Name { refresh, settings, photoSize };
QIcon icon(Name name, const QColor& color, int size = 24);
} // namespace Icons
