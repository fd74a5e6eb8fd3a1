#include "card_render_cache.h"

#include "text/text_layer_renderer.h"

namespace {
// Room for the picture areas of a few card sizes on a large screen.
constexpr qsizetype maxImageBytes = 64 << 20;
} // namespace

CardRenderCache::CardRenderCache(TextLayerRenderer* layers) : m_layers(layers), m_images(maxImageBytes) {}

std::shared_ptr<const OutlinedText::Layer> CardRenderCache::textLayer(const OutlinedText::Params& params,
                                                                      const QString& owner, int slot)
{
    if (m_layers)
        return m_layers->shown({params, owner, slot});
    return m_texts.layer(params);
}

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
