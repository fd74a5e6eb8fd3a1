#include "card_render_cache.h"

#include "text/image_memory_pool.h"
#include "text/text_layer_renderer.h"

#include <algorithm>

namespace {
// A view is sized like a full-HD screen until it says otherwise.
constexpr QSize defaultViewSize(1920, 1080);
// The smallest card and its picture: how many cards a screen can show at most.
constexpr double smallestCardArea = 300.0 * 200.0;
constexpr qsizetype megabyte = 1 << 20;
} // namespace

CardRenderCache::CardRenderCache(TextLayerRenderer* layers) : m_layers(layers)
{
    fitScreen(defaultViewSize, 1);
}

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

void CardRenderCache::setSizesInPassing(bool passing)
{
    if (m_sizesInPassing && !passing)
        m_passingImages.clear();
    m_sizesInPassing = passing;
}

QImage CardRenderCache::passingImage(const QString& key, QSize size, qreal devicePixelRatio,
                                     const std::function<QImage(QImage canvas)>& render)
{
    constexpr int kept = 4;
    for (const auto& [passingKey, image] : std::as_const(m_passingImages)) {
        if (passingKey == key)
            return image;
    }
    if (m_passingImages.size() == kept)
        m_passingImages.removeFirst();
    m_passingImages.append({key, render(canvas(size, devicePixelRatio))});
    return m_passingImages.constLast().second;
}

QImage CardRenderCache::canvas(QSize size, qreal devicePixelRatio)
{
    QImage image = ImageMemoryPool::shared().image((QSizeF(size) * devicePixelRatio).toSize(),
                                                   QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QList<CacheFigures> CardRenderCache::cacheFigures() const
{
    QList<CacheFigures> figures{
        {QStringLiteral("card pictures"), m_images.maxCost(), m_images.totalCost(), m_images.count()}};
    figures.append(m_layers ? m_layers->cacheFigures() : m_texts.cacheFigures());
    return figures;
}

void CardRenderCache::clear()
{
    m_texts.clear();
    m_images.clear();
    m_passingImages.clear();
}

void CardRenderCache::fitScreen(QSize viewSize, qreal devicePixelRatio)
{
    if (viewSize.isEmpty() || !(devicePixelRatio > 0) ||
        (viewSize == m_fittedSize && devicePixelRatio == m_fittedRatio))
        return;
    m_fittedSize = viewSize;
    m_fittedRatio = devicePixelRatio;
    const double pixels = double(viewSize.width()) * viewSize.height() * devicePixelRatio * devicePixelRatio;
    const auto bytes = [](double value, qsizetype floor) { return std::max(floor, qsizetype(value)); };
    // Pictures and headers of the cards on screen and of half a screen around them, in ARGB: each is drawn
    // again in a moment, and held longer they were most of what the window kept after a long scroll.
    m_images.setMaxCost(bytes(1.5 * 4 * pixels, 8 * megabyte));
    // Text layers are ARGB too, for the cards on screen and a screen above and below (what the renderer is
    // asked for), with room to spare: a screen's texts take less than its area.
    const qsizetype layerBytes = bytes(3 * 4 * pixels, 16 * megabyte);
    // Glyph masks hold one byte a pixel, for the glyphs of the cards on screen and some: a keystroke draws
    // their texts again, mostly from the same glyphs, while cards scrolled past are in other faces.
    const qsizetype glyphBytes = bytes(1.5 * pixels, 4 * megabyte);
    // The faces of the cards drawn next: the texts above and below the screen are mostly drawn already.
    const double cards = double(viewSize.width()) * viewSize.height() / smallestCardArea;
    const qsizetype openFaces = std::max<qsizetype>(48, qsizetype(2 * cards));
    // A screen of large files (a CJK face takes megabytes) closes faces sooner.
    const qsizetype openFaceBytes = 24 * megabyte;
    if (m_layers) {
        // The workers share the files between them, so each needs about its share of glyphs and faces.
        m_layers->setBudgets(layerBytes, glyphBytes / TextLayerRenderer::workerCount,
                             openFaces / TextLayerRenderer::workerCount,
                             openFaceBytes / TextLayerRenderer::workerCount);
        return;
    }
    m_texts.setMaxLayerBytes(layerBytes);
    m_texts.setMaxGlyphBytes(glyphBytes);
    m_texts.setMaxOpenFaces(openFaces);
    m_texts.setMaxOpenFaceBytes(openFaceBytes);
}
