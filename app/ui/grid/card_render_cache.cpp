#include "card_render_cache.h"

namespace {
// Room for the picture areas of a few card sizes on a large screen.
constexpr qsizetype maxImageBytes = 64 << 20;
} // namespace

CardRenderCache::CardRenderCache() : m_images(maxImageBytes) {}

QImage CardRenderCache::image(const QString& key, const std::function<QImage()>& render)
{
    if (const QImage* cached = m_images.object(key))
        return *cached;
    const QImage rendered = render();
    const qsizetype cost = qMax<qsizetype>(1, rendered.sizeInBytes());
    if (cost <= m_images.maxCost())
        m_images.insert(key, new QImage(rendered), cost);
    return rendered;
}

void CardRenderCache::clear()
{
    m_texts.clear();
    m_images.clear();
}
