#pragma once

#include "card_size.h"

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// The size the cards' pictures are seen at. fit lays cards out as wide as the row allows (the first
// start's way); a card size draws every picture at exactly that card's width, with the height the image
// gives it, whatever room the row has; the others draw every picture at exactly the pixel size a video
// thumbnail or a social post is shown at, so a title is judged at the size a viewer gets.
enum class ViewSize { fit, card300, card400, card600, thumbnail168, thumbnail246, thumbnail360 };

namespace ViewSizes {
// Every choice, in the order the settings list them.
const QList<ViewSize>& all();
// The card size whose width the picture has; none for fit and the thumbnails.
std::optional<CardSize> cardSize(ViewSize size);
// The picture's size in logical pixels over a background of imageSize (empty while there is none); empty
// for fit. A card size's height follows the image as a card's picture does (half the width without one).
QSize pictureSize(ViewSize size, QSize imageSize = {});
// "168x94", "card300": how a saved workspace names the size ("fit" for fit).
QString key(ViewSize size);
} // namespace ViewSizes
