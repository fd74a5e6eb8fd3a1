#pragma once

#include "outlined_text.h"

#include <QCache>
#include <QImage>

// What painting a card costs once and then reuses: the sample texts' layers and the background scaled
// to the picture area. The grid view owns one and hands it to every card it paints. UI thread only.
class CardRenderCache final {
public:
    explicit CardRenderCache(OutlinedText::Rasterizer rasterizer = OutlinedText::Rasterizer::glyphMasks);

    OutlinedText& texts() { return m_texts; }
    // The background scaled smoothly to a size in device pixels, scaled once per image and size.
    QImage scaledBackground(const QImage& background, QSize deviceSize);

    qsizetype backgroundBytes() const { return m_backgrounds.totalCost(); }
    void clear();

private:
    struct BackgroundKey {
        qint64 image;
        QSize size;
        bool operator==(const BackgroundKey&) const = default;
        friend size_t qHash(const BackgroundKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.image, key.size.width(), key.size.height());
        }
    };

    OutlinedText m_texts;
    QCache<BackgroundKey, QImage> m_backgrounds;
};
