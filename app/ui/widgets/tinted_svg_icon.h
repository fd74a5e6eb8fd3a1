#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// An icon drawn from a one-colour SVG resource in the given colour, and in disabledColor when its
// control is disabled, so icons follow the text colours of the theme instead of the colours in the file.
QIcon tintedSvgIcon(const QString& resource, const QColor& color, const QColor& disabledColor);
