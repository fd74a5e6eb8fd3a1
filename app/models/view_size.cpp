/*
 * Turns a view size into a picture size and a key. cardSize() separates the card sizes from the
 * rest: their widths come from CardSizes and their heights from the image, while thumbnails have
 * fixed sizes and fit has none. key() builds its text from those same numbers, so changing a width
 * or a thumbnail size also changes the key.
 */
#include "view_size.h"

#include <algorithm>
#include <cmath>

const QList<ViewSize>& ViewSizes::all()
{
    static const QList<ViewSize> sizes{ViewSize::fit,         ViewSize::card300,      ViewSize::card400,
                                       ViewSize::card600,     ViewSize::thumbnail168, ViewSize::thumbnail246,
                                       ViewSize::thumbnail360};
    return sizes;
}

std::optional<CardSize> ViewSizes::cardSize(ViewSize size)
{
    switch (size) {
    case ViewSize::card300:
        return CardSize::tiny;
    case ViewSize::card400:
        return CardSize::small;
    case ViewSize::card600:
        return CardSize::medium;
    default:
        return std::nullopt;
    }
}

QSize ViewSizes::pictureSize(ViewSize size, QSize imageSize)
{
    if (const std::optional<CardSize> card = cardSize(size)) {
        const int width = int(CardSizes::width(*card));
        // The card's own rule: a sliver of an image, one pixel wide and thousands high, stays bounded.
        constexpr double maxHeight = 1 << 24;
        // For card400, a 1920x1080 image gives 400 * 1080 / 1920 = 225, and no image gives 200. At
        // card600 a 1x30000 image would need 18000000 and is held at 16777216.
        const int height = imageSize.isEmpty()
                               ? qRound(width / 2.0)
                               : int(std::lround(std::min(maxHeight, double(width) * imageSize.height() /
                                                                         imageSize.width())));
        // A very wide image can round to height 0 (10000x1 at width 300), which would make the
        // size empty, the sign for fit.
        return {width, std::max(1, height)};
    }
    switch (size) {
    case ViewSize::thumbnail168:
        return {168, 94};
    case ViewSize::thumbnail246:
        return {246, 138};
    case ViewSize::thumbnail360:
        return {360, 202};
    default:
        return {};
    }
}

QString ViewSizes::key(ViewSize size)
{
    if (const std::optional<CardSize> card = cardSize(size))
        return QStringLiteral("card%1").arg(int(CardSizes::width(*card)));
    const QSize picture = pictureSize(size);
    // Only fit and the thumbnails get here, so an empty size means fit.
    return picture.isEmpty() ? QStringLiteral("fit")
                             : QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
}
