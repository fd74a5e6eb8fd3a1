#pragma once

#include "text/outlined_text.h"

#include <QCache>
#include <QImage>

#include <functional>

// What painting a card costs once and then reuses: the sample texts' layers and the card's other
// pictures (the background scaled to the picture area, the header's icons and name). The grid view owns
// one and hands it to every card it paints, so a frame that changes nothing only copies images.
// UI thread only.
class CardRenderCache final {
public:
    CardRenderCache();

    OutlinedText& texts() { return m_texts; }
    // The image stored under the key, rendered first when there is none. The key names every input of
    // the rendering.
    QImage image(const QString& key, const std::function<QImage()>& render);

    qsizetype imageBytes() const { return m_images.totalCost(); }
    void clear();

    // Sizes the budgets for a view of this many logical pixels at this ratio: a few screens of images, text
    // layers and glyphs, and the faces of a few screens of the smallest cards, so scrolling back a screen or
    // two redraws nothing while what grows with every family scrolled past stays bounded.
    void fitScreen(QSize viewSize, qreal devicePixelRatio);

private:
    OutlinedText m_texts;
    QCache<QString, QImage> m_images;
    QSize m_fittedSize;
    qreal m_fittedRatio = 0;
};
