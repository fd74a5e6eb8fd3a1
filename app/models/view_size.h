#pragma once

#include <QList>
#include <QSize>
#include <QString>

// The size the cards' pictures are seen at. fit lays cards out as wide as the row allows (the first
// start's way); the others draw every picture at exactly the pixel size a video thumbnail or a social post
// is shown at, so a title is judged at the size a viewer gets.
enum class ViewSize { fit, thumbnail168, thumbnail246, thumbnail360 };

namespace ViewSizes {
// Every choice, in the order the settings list them.
const QList<ViewSize>& all();
// The picture's size in logical pixels; empty for fit.
QSize pictureSize(ViewSize size);
// "168x94": how a saved workspace names the size ("fit" for fit).
QString key(ViewSize size);
} // namespace ViewSizes
