#include "glyph_mask_cache.h"

#include "font_face.h"
#include "glyph_outline.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// What a mask costs besides its pixels: the cache's node and key, the two arrays' headers. Most glyph masks
// are a few hundred bytes, so leaving this out would let the cache hold twice its budget.
constexpr qsizetype entryOverhead = 256;

// A glyph's image covers at most this far around its pen position. Real glyphs, swashes included, stay
// within a few ems; a broken font (a tiny units-per-em, wild coordinates) would otherwise ask for images of
// hundreds of megabytes, of which no card could show more than this part.
QRectF maskWindow(double devicePixelSize, double deviceOutlineWidth)
{
    const double reach = qMin(8192.0, 8 * devicePixelSize + 2 * deviceOutlineWidth + 64);
    return QRectF(-reach, -reach, 2 * reach, 2 * reach);
}

GlyphMaskCache::Mask rasterize(const QPainterPath& path, const QRectF& window)
{
    if (path.isEmpty())
        return {};
    const QRectF bounds = path.boundingRect() & window;
    if (!bounds.isValid() || bounds.isEmpty())
        return {};
    const QRect box(QPoint(int(std::floor(bounds.left())) - 1, int(std::floor(bounds.top())) - 1),
                    QPoint(int(std::ceil(bounds.right())), int(std::ceil(bounds.bottom()))));
    // Painting on ARGB32 and reading its alpha is several times faster than painting on an 8-bit format.
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-box.topLeft());
        painter.fillPath(path, Qt::black);
    }
    GlyphMaskCache::Mask mask{box.topLeft(), box.width(), box.height(),
                              QByteArray(box.width() * box.height(), 0)};
    auto* out = reinterpret_cast<uchar*>(mask.coverage.data());
    for (int y = 0; y < box.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < box.width(); ++x)
            *out++ = uchar(qAlpha(line[x]));
    }
    return mask;
}

} // namespace

GlyphMaskCache::GlyphMaskCache(qsizetype maxBytes) : m_masks(maxBytes) {}

const GlyphMaskCache::Masks& GlyphMaskCache::masks(FontFace& face, unsigned glyph, bool embolden,
                                                   double devicePixelSize, double deviceOutlineWidth,
                                                   int phase, bool sideways)
{
    const bool outlined = deviceOutlineWidth > 0;
    const Key key{
        face.id(), glyph,   embolden, float(devicePixelSize), outlined ? float(deviceOutlineWidth) : 0.0f,
        phase,     sideways};
    if (const Masks* cached = m_masks.object(key))
        return *cached;
    auto masks = std::make_unique<Masks>();
    const QPainterPath path = GlyphOutline::place(face, glyph, embolden, devicePixelSize,
                                                  QPointF(double(phase) / phases, 0), sideways);
    const QRectF window = maskWindow(devicePixelSize, deviceOutlineWidth);
    masks->fill = rasterize(path, window);
    if (outlined)
        masks->outline = rasterize(GlyphOutline::stroke(path, deviceOutlineWidth), window);
    const qsizetype cost =
        qMax<qsizetype>(1, entryOverhead + masks->fill.coverage.size() + masks->outline.coverage.size());
    // QCache refuses objects dearer than its whole budget; such a glyph is drawn without caching.
    if (cost > m_masks.maxCost()) {
        m_uncached = std::move(*masks);
        return m_uncached;
    }
    const Masks* stored = masks.get();
    m_masks.insert(key, masks.release(), cost);
    return *stored;
}
