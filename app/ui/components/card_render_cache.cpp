/*
 * Keeps scaled backgrounds in a cache limited by bytes, beside the text layers.
 */
#include "card_render_cache.h"

namespace {
// Room for the backgrounds of a few card sizes on a large screen.
constexpr qsizetype maxBackgroundBytes = 64 << 20;
} // namespace

CardRenderCache::CardRenderCache(OutlinedText::Rasterizer rasterizer)
    : m_texts(rasterizer), m_backgrounds(maxBackgroundBytes)
{}

QImage CardRenderCache::scaledBackground(const QImage& background, QSize deviceSize)
{
    if (background.isNull() || deviceSize.isEmpty())
        return {};
    // cacheKey() changes when an image is altered, so an altered background is scaled anew and the
    // old entry ages out.
    const BackgroundKey key{background.cacheKey(), deviceSize};
    if (const QImage* cached = m_backgrounds.object(key))
        return *cached;
    QImage scaled = background.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // QCache would drop an entry above its limit at once, so such an image is only returned. The
    // stored copy shares its pixels with the result and belongs to the cache.
    if (scaled.sizeInBytes() <= m_backgrounds.maxCost())
        m_backgrounds.insert(key, new QImage(scaled), scaled.sizeInBytes());
    return scaled;
}

void CardRenderCache::clear()
{
    m_texts.clear();
    m_backgrounds.clear();
}
