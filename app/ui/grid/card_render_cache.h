#pragma once

#include "text/outlined_text.h"

#include <QCache>
#include <QColor>
#include <QImage>

#include <functional>
#include <memory>

class TextLayerRenderer;

// What painting a card costs once and then reuses: the sample texts' layers and the card's other
// pictures (the background scaled to the picture area, the header's icons and name). The grid view owns
// one and hands it to every card it paints, so a frame that changes nothing only copies images. Texts are
// drawn on the spot, exactly as asked (exports), unless a renderer draws them on its worker threads (the
// grid, whose paint must never wait): a paint then shows what is ready. UI thread only.
class CardRenderCache final {
public:
    // The renderer, when there is one, outlives the cache.
    explicit CardRenderCache(TextLayerRenderer* layers = nullptr);

    OutlinedText& texts() { return m_texts; }
    // The layer a card shows for its text in the slot: drawn on the spot, or the renderer's ready layer,
    // else the slot's previous one, else null (the text is on its way).
    std::shared_ptr<const OutlinedText::Layer> textLayer(const OutlinedText::Params& params,
                                                         const QString& owner, int slot);
    // The image stored under the key, rendered first when there is none. The key names every input of
    // the rendering.
    QImage image(const QString& key, const std::function<QImage()>& render);

    // While the cards pass through sizes they will not keep (the grid narrowing as the settings panel slides
    // open), their pictures are drawn quickly and only the last few are kept (columns of one frame may
    // differ by a pixel). Each is drawn on a transparent canvas of the size (logical pixels) and ratio,
    // made of the memory of the pictures dropped before it: fresh memory costs a page fault per 4 KB.
    void setSizesInPassing(bool passing);
    bool sizesInPassing() const { return m_sizesInPassing; }
    QImage passingImage(const QString& key, QSize size, qreal devicePixelRatio,
                        const std::function<QImage(QImage canvas)>& render);

    // The colour the cards are painted on, when it is one colour. Each card's picture is then kept opaque,
    // its rounded corners already blended onto that colour, and is copied onto the screen rather than
    // blended; the painter need not paint the ground under it. Invalid (the default): transparent corners.
    void setGround(const QColor& ground) { m_ground = ground; }
    const QColor& ground() const { return m_ground; }

    qsizetype imageBytes() const { return m_images.totalCost(); }
    // The pictures, and the texts' caches (the renderer's when there is one), each against its budget.
    QList<CacheFigures> cacheFigures() const;
    void clear();

    // Sizes the budgets for a view of this many logical pixels at this ratio: a few screens of images, text
    // layers and glyphs, and the faces of a few screens of the smallest cards, so scrolling back a screen or
    // two redraws nothing while what grows with every family scrolled past stays bounded.
    void fitScreen(QSize viewSize, qreal devicePixelRatio);

private:
    QImage canvas(QSize size, qreal devicePixelRatio);

    TextLayerRenderer* m_layers;
    OutlinedText m_texts;
    QCache<QString, QImage> m_images;
    bool m_sizesInPassing = false;
    QList<std::pair<QString, QImage>> m_passingImages;
    QColor m_ground;
    QSize m_fittedSize;
    qreal m_fittedRatio = 0;
};
