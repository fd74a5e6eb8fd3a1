#pragma once

#include <QList>
#include <QString>

// The three card sizes. Their labels run one step above their names: tiny is "Small".
enum class CardSize { tiny, small, medium };

namespace CardSizes {
// Every size, in the order every size control lists them.
const QList<CardSize>& all();
// Card width in logical pixels: 300, 400, 600.
double width(CardSize size);
// "CardSize.small"
QString name(CardSize size);
// "small": how a saved workspace names the size.
QString key(CardSize size);
} // namespace CardSizes
