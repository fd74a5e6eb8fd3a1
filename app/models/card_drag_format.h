#pragma once

#include <QString>

// The format a card dragged out of the window carries besides its files, so the window's own drop zone
// tells it from a file dragged in: a card's picture dropped back would become the background by accident.
inline QString cardDragFormat()
{
    return QStringLiteral("application/x-glyphora-card");
}
