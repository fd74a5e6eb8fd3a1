#include "outlined_text.h"

#include "font_face.h"
#include "font_face_registry.h"
#include "glyph_mask_cache.h"
#include "image_memory_pool.h"
#include "shaped_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

// A whole device pixel and the quarter steps to the right of it, 0 to 3.
struct DevicePen {
    int x;
    int y;
    int phase;
};

// Glyphs sit on whole device pixels vertically and on quarter pixels horizontally: finer steps are
// invisible, whole pixels space letters unevenly.
DevicePen devicePen(QPointF origin, qreal devicePixelRatio)
{
    const double x = origin.x() * devicePixelRatio;
    // Rounding down rather than towards zero keeps the remainder from 0 to below 1 left of the
    // origin too: -0.3 gives pixel -1 and a remainder of 0.7, which is phase 3.
    const double whole = std::floor(x);
    DevicePen pen{int(whole), int(std::lround(origin.y() * devicePixelRatio)),
                  int(std::lround((x - whole) * GlyphMaskCache::phases))};
    // A remainder from 0.875 up rounds to 4, a phase the glyph masks do not have: 10.9 becomes
    // pixel 11 at phase 0.
    if (pen.phase == GlyphMaskCache::phases) {
        ++pen.x;
        pen.phase = 0;
    }
    return pen;
}

// Characters with ink a text may hold; those after them never show.
constexpr qsizetype maxTextInk = 4 * ShapedText::maxInkedCharacters;

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

// Equal-looking requests must compare equal, or NaNs and ignored colours would fill the cache with copies.
OutlinedText::Params OutlinedText::normalized(Params params)
{
    if (!OutlinedText::drawsOutline(params.outlineWidth) || !std::isfinite(params.outlineWidth)) {
        params.outlineWidth = 0;
        params.outlineColor = 0;
    }
    // No card shows more than a screenful of text; a pasted novel is not hashed and copied whole per card.
    if (params.text.size() > maxTextInk)
        params.text.truncate(ShapedText::inkedLength(params.text, maxTextInk, ShapedText::maxCharacters));
    params.pixelSize = finiteOr(params.pixelSize, 0);
    params.palette = qMax(0, params.palette);
    params.maxSize = QSizeF(qMax(0.0, finiteOr(params.maxSize.width(), 0)),
                            qMax(0.0, finiteOr(params.maxSize.height(), 0)));
    const double ratio = finiteOr(params.devicePixelRatio, 1);
    params.devicePixelRatio = ratio > 0 ? ratio : 1;
    Typesetting& typesetting = params.typesetting;
    typesetting.letterSpacing = qBound(-1.0, finiteOr(typesetting.letterSpacing, 0), 4.0);
    typesetting.lineHeight = qBound(0.1, finiteOr(typesetting.lineHeight, 1), 10.0);
    return params;
}

namespace {

// The part of the ink that can ever show: below the block's bottom when it was cut, nothing; and since the
// block always lies within the box, nothing farther from it than the box is wide or high.
QRect visibleRect(const QRect& ink, const ShapedText& shaped, QSizeF maxSize, qreal devicePixelRatio)
{
    const QSizeF block = shaped.size() * devicePixelRatio;
    const QSizeF box = maxSize * devicePixelRatio;
    // In device pixels: a block of 200 by 40 in a box of 300 by 100 can show ink from (-300, -100)
    // to (500, 140), or down to 40 when the text was cut.
    const double bottom = shaped.isCut() ? block.height() : block.height() + box.height();
    const QRectF reach(QPointF(-box.width(), -box.height()), QPointF(block.width() + box.width(), bottom));
    return ink & reach.toAlignedRect();
}

void addCoverage(std::vector<uchar>& buffer, const QRect& area, const GlyphMaskCache::Mask& mask, QPoint at)
{
    // A mask that is empty or lies wholly outside the area leaves no rows to add.
    const QRect placed = QRect(at + mask.origin, QSize(mask.width, mask.height)) & area;
    const auto* source = reinterpret_cast<const uchar*>(mask.coverage.constData());
    for (int y = placed.top(); y <= placed.bottom(); ++y) {
        // Mask rows are packed without padding, so the row step is the mask's width. The offsets
        // skip what was clipped: a mask that begins 3 columns left of the area is read from its
        // fourth byte.
        const uchar* from =
            source + (y - at.y() - mask.origin.y()) * mask.width + (placed.left() - at.x() - mask.origin.x());
        uchar* to = buffer.data() + (y - area.top()) * area.width() + (placed.left() - area.left());
        // Saturating add joins neighbouring glyphs' strokes without the seams a maximum would leave.
        int x = 0;
#if defined(__SSE2__) || defined(_M_X64)
        // Unaligned loads, since a glyph can start at any column. The loop after this one finishes
        // the row by the same rule, where 200 + 100 gives 255.
        for (; x + 16 <= placed.width(); x += 16) {
            const __m128i sum = _mm_adds_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), sum);
        }
#endif
        for (; x < placed.width(); ++x) {
            const int sum = to[x] + from[x];
            to[x] = uchar(sum > 255 ? 255 : sum);
        }
    }
}

// Each 8-bit channel of a premultiplied pixel times a / 255, two channels per multiplication.
inline QRgb byteMultiply(QRgb pixel, uint a)
{
    // A product is at most 255 * 255 = 65025, so it fits the 16 bits between two channels and does
    // not spill into the next. Adding the product's own high byte and 128 before the shift divides
    // by 255 with rounding: 200 * 128 = 25600 becomes 25828, and then 100.
    uint low = (pixel & 0xff00ff) * a;
    low = ((low + ((low >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint high = ((pixel >> 8) & 0xff00ff) * a;
    high = (high + ((high >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return high | low;
}

// A colour glyph's picture over what the layer has there, in its own colours.
void drawOver(QImage& image, const QRect& area, const QImage& picture, QPoint at)
{
    const QRect placed = QRect(at, picture.size()) & area;
    for (int y = placed.top(); y <= placed.bottom(); ++y) {
        const auto* from =
            reinterpret_cast<const QRgb*>(picture.constScanLine(y - at.y())) + (placed.left() - at.x());
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y - area.top())) + (placed.left() - area.left());
        // Where nothing lies under it yet (the common case: no outline, no neighbour's ink), the picture's
        // row is the result as it is.
        if (std::all_of(to, to + placed.width(), [](QRgb pixel) { return pixel == 0; })) {
            std::memcpy(to, from, size_t(placed.width()) * sizeof(QRgb));
            continue;
        }
        for (int x = 0; x < placed.width(); ++x) {
            const uint alpha = qAlpha(from[x]);
            if (alpha == 255)
                to[x] = from[x];
            else if (alpha > 0)
                to[x] = from[x] + byteMultiply(to[x], 255 - alpha);
        }
    }
}

} // namespace

size_t OutlinedText::Params::hash(size_t seed) const
{
    return qHashMulti(seed, style.filePath, style.faceIndex, style.weight, text, pixelSize, weight, fillColor,
                      outlineWidth, outlineColor, maxSize.width(), maxSize.height(), int(alignment),
                      devicePixelRatio, typesetting, coordinates, palette);
}

OutlinedText::OutlinedText(qsizetype maxLayerBytes, qsizetype maxGlyphBytes)
    : m_faces(std::make_unique<FontFaceRegistry>()),
      m_glyphs(std::make_unique<GlyphMaskCache>(maxGlyphBytes)), m_layers(maxLayerBytes)
{}

OutlinedText::~OutlinedText() = default;

qsizetype OutlinedText::glyphBytes() const
{
    return m_glyphs->bytes();
}

void OutlinedText::setMaxGlyphBytes(qsizetype bytes)
{
    m_glyphs->setMaxBytes(bytes);
}

void OutlinedText::setMaxOpenFaceBytes(qsizetype bytes)
{
    m_faces->setMaxOpenFaceBytes(bytes);
}

QList<CacheFigures> OutlinedText::cacheFigures() const
{
    return {{QStringLiteral("text layers"), m_layers.maxCost(), m_layers.totalCost(), m_layers.count()},
            {QStringLiteral("glyph masks"), m_glyphs->maxBytes(), m_glyphs->bytes(), m_glyphs->count()},
            {QStringLiteral("open faces"), m_faces->maxOpenFaceBytes(), m_faces->openFaceBytes(),
             m_faces->openFaces()}};
}

void OutlinedText::setMaxOpenFaces(qsizetype count)
{
    m_faces->setMaxOpenFaces(count);
}

void OutlinedText::clear()
{
    // Masks and layers were drawn from the open faces, so they go together with them. Layers
    // already handed out live on through their shared pointers.
    m_layers.clear();
    m_glyphs->clear();
    m_faces->clear();
    m_fillCoverage = {};
    m_outlineCoverage = {};
}

std::shared_ptr<const OutlinedText::Layer> OutlinedText::layer(const Params& params)
{
    const Params key = normalized(params);
    if (const auto* cached = m_layers.object(key))
        return *cached;
    std::shared_ptr<const Layer> rendered = render(key);
    // The flat 256 makes layers without an image count too, so that they are evicted in their
    // turn. An image of 400 by 100 pixels costs 160,256.
    const qsizetype cost = qMax<qsizetype>(1, 256 + rendered->image.sizeInBytes());
    // QCache deletes an object that costs more than the whole budget at once. Such a layer is only
    // returned, and is drawn again at the next request.
    if (cost <= m_layers.maxCost())
        m_layers.insert(key, new std::shared_ptr<const Layer>(rendered), cost);
    return rendered;
}

std::shared_ptr<const OutlinedText::Layer> OutlinedText::render(const Params& params)
{
    auto layer = std::make_shared<Layer>();
    const ShapedText shaped = ShapedText::shape(*m_faces, params.style,
                                                {params.text, params.pixelSize, params.weight, params.maxSize,
                                                 params.alignment, params.typesetting, params.coordinates});
    // The empty layer is cached like any other, so a face that could not be used is not tried
    // again for an equal request until the layer is evicted or cleared.
    if (!shaped.isValid())
        return layer;
    layer->blockSize = shaped.size();
    if (shaped.glyphs().isEmpty())
        return layer;
    renderWithMasks(shaped, params, *layer);
    return layer;
}

void OutlinedText::renderWithMasks(const ShapedText& shaped, const Params& params, Layer& layer)
{
    const qreal ratio = params.devicePixelRatio;
    const double size = params.pixelSize * ratio;
    const double outline = drawsOutline(params.outlineWidth) ? params.outlineWidth * ratio : 0.0;
    auto masksOf = [&](const ShapedText::Glyph& glyph, const DevicePen& pen) -> const GlyphMaskCache::Masks& {
        return m_glyphs->masks(*glyph.face, glyph.id, glyph.embolden, size, outline, pen.phase,
                               glyph.sideways, params.fillColor, params.palette);
    };

    QRect area;
    // The colour glyphs' pictures and where they go, drawn over the rest once it is composed.
    struct Picture {
        QImage image;
        QPoint at;
    };
    std::vector<Picture> pictures;
    for (const ShapedText::Glyph& glyph : shaped.glyphs()) {
        const DevicePen pen = devicePen(glyph.origin, ratio);
        const GlyphMaskCache::Masks& masks = masksOf(glyph, pen);
        for (const GlyphMaskCache::Mask* mask : {&masks.fill, &masks.outline}) {
            if (!mask->isEmpty())
                area |= QRect(QPoint(pen.x, pen.y) + mask->origin, QSize(mask->width, mask->height));
        }
        if (!masks.color.isNull()) {
            area |= QRect(QPoint(pen.x, pen.y) + masks.colorOrigin, masks.color.size());
            pictures.push_back({masks.color, QPoint(pen.x, pen.y) + masks.colorOrigin});
        }
    }
    area = visibleRect(area, shaped, params.maxSize, ratio);
    if (area.isEmpty())
        return;

    const size_t pixels = size_t(area.width()) * size_t(area.height());
    std::vector<uchar>& fillCoverage = m_fillCoverage;
    std::vector<uchar>& outlineCoverage = m_outlineCoverage;
    fillCoverage.assign(pixels, 0);
    outlineCoverage.assign(outline > 0 ? pixels : 0, 0);
    for (const ShapedText::Glyph& glyph : shaped.glyphs()) {
        const DevicePen pen = devicePen(glyph.origin, ratio);
        const GlyphMaskCache::Masks& masks = masksOf(glyph, pen);
        addCoverage(fillCoverage, area, masks.fill, QPoint(pen.x, pen.y));
        if (outline > 0)
            addCoverage(outlineCoverage, area, masks.outline, QPoint(pen.x, pen.y));
    }

    // Four stroke layers of alpha a over one another leave 1 - (1 - a)^4; the table folds them into one.
    // Both tables hold premultiplied pixels for each coverage value.
    std::array<QRgb, 256> outlinePixel{};
    std::array<QRgb, 256> fillPixel{};
    std::array<uint, 256> fillRest{};
    const double strokeOpacity = qAlpha(params.outlineColor) / 255.0;
    for (int c = 0; c < 256; ++c) {
        const double clear = 1.0 - strokeOpacity * c / 255.0;
        const int stroke = int(std::lround(255.0 * (1.0 - clear * clear * clear * clear)));
        outlinePixel[c] = qPremultiply(qRgba(qRed(params.outlineColor), qGreen(params.outlineColor),
                                             qBlue(params.outlineColor), stroke));
        const int fill = int(std::lround(qAlpha(params.fillColor) * c / 255.0));
        fillPixel[c] = qPremultiply(
            qRgba(qRed(params.fillColor), qGreen(params.fillColor), qBlue(params.fillColor), fill));
        fillRest[c] = uint(255 - fill);
    }

    // The fill over the outline.
    const auto composed = [&](uchar fill, uchar outline) {
        return fillPixel[fill] + byteMultiply(outlinePixel[outline], fillRest[fill]);
    };
    QImage image = ImageMemoryPool::shared().image(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    for (int y = 0; y < area.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uchar* fills = fillCoverage.data() + size_t(y) * size_t(area.width());
        if (outline > 0) {
            const uchar* outlines = outlineCoverage.data() + size_t(y) * size_t(area.width());
            int x = 0;
            // Most of a text's area lies between its glyphs, where nothing covers a pixel: those runs stay
            // transparent without a lookup.
            for (; x + 8 <= area.width(); x += 8) {
                quint64 fill8;
                quint64 outline8;
                std::memcpy(&fill8, fills + x, 8);
                std::memcpy(&outline8, outlines + x, 8);
                if ((fill8 | outline8) == 0) {
                    std::fill_n(line + x, 8, QRgb(0));
                    continue;
                }
                for (int i = x; i < x + 8; ++i)
                    line[i] = composed(fills[i], outlines[i]);
            }
            for (; x < area.width(); ++x)
                line[x] = composed(fills[x], outlines[x]);
        } else {
            int x = 0;
            for (; x + 8 <= area.width(); x += 8) {
                quint64 fill8;
                std::memcpy(&fill8, fills + x, 8);
                if (fill8 == 0) {
                    std::fill_n(line + x, 8, QRgb(0));
                    continue;
                }
                for (int i = x; i < x + 8; ++i)
                    line[i] = fillPixel[fills[i]];
            }
            for (; x < area.width(); ++x)
                line[x] = fillPixel[fills[x]];
        }
    }
    for (const Picture& picture : pictures)
        drawOver(image, area, picture.image, picture.at);
    // An unusually large text's coverage is not kept for the next.
    constexpr size_t keptPixels = 1024 * 1024;
    if (pixels > keptPixels) {
        m_fillCoverage = {};
        m_outlineCoverage = {};
    }
    image.setDevicePixelRatio(ratio);
    layer.image = std::move(image);
    layer.offset = QPointF(area.topLeft()) / ratio;
}
