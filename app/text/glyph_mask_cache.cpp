#include "glyph_mask_cache.h"

#include "flat_outline.h"
#include "font_face.h"
#include "free_type_library.h"
#include "glyph_outline.h"

#include FT_OUTLINE_H

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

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

QRect pixelBox(const QRectF& bounds)
{
    return QRect(QPoint(int(std::floor(bounds.left())) - 1, int(std::floor(bounds.top())) - 1),
                 QPoint(int(std::ceil(bounds.right())), int(std::ceil(bounds.bottom()))));
}

GlyphMaskCache::Mask paintedMask(const QPainterPath& path, const QRect& box)
{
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

constexpr size_t mostFreeTypePoints = std::numeric_limits<short>::max();

// The lines as FreeType's outline, in its 26.6 fixed point with the y axis pointing up from the box's bottom
// edge. False when FreeType's outline cannot hold this many points.
bool renderWithFreeType(FT_Library library, const FlatOutline& flat, const QRect& box,
                        GlyphMaskCache::Mask& mask)
{
    const std::vector<QPointF>& points = flat.points();
    if (points.size() > mostFreeTypePoints || flat.contourEnds().size() > mostFreeTypePoints)
        return false;
    std::vector<FT_Vector> vectors;
    vectors.reserve(points.size());
    for (const QPointF p : points)
        vectors.push_back(FT_Vector{FT_Pos(std::lround((p.x() - box.left()) * 64)),
                                    FT_Pos(std::lround((box.top() + box.height() - p.y()) * 64))});
    std::vector<short> ends;
    ends.reserve(flat.contourEnds().size());
    for (const size_t end : flat.contourEnds())
        ends.push_back(short(end - 1));
    std::vector<char> tags(points.size(), char(FT_CURVE_TAG_ON));
    FT_Outline outline{};
    outline.n_contours = short(ends.size());
    outline.n_points = short(points.size());
    outline.points = vectors.data();
    outline.tags = tags.data();
    outline.contours = ends.data();
    outline.flags = flat.fillRule() == Qt::OddEvenFill ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;
    mask = {box.topLeft(), box.width(), box.height(), QByteArray(box.width() * box.height(), 0)};
    FT_Bitmap target{};
    target.rows = unsigned(box.height());
    target.width = unsigned(box.width());
    target.pitch = box.width();
    target.buffer = reinterpret_cast<unsigned char*>(mask.coverage.data());
    target.num_grays = 256;
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Raster_Params params{};
    params.target = &target;
    params.flags = FT_RASTER_FLAG_AA;
    return points.empty() || FT_Outline_Render(library, &outline, &params) == 0;
}

// The lines' mask. When they reach past the window (a broken font's wild coordinates, which FreeType's fixed
// point would overflow), or FreeType cannot take them, the path is made and painted instead: QPainter clips
// it.
GlyphMaskCache::Mask rasterize(const FlatOutline& flat, const QRectF& window,
                               const std::function<QPainterPath()>& path)
{
    const QRectF flatBounds = flat.bounds();
    if (!flatBounds.isValid())
        return {};
    GlyphMaskCache::Mask mask;
    FT_Library library = threadFreeTypeLibrary();
    if (library && window.contains(flatBounds) &&
        renderWithFreeType(library, flat, pixelBox(flatBounds), mask))
        return mask;
    const QPainterPath painted = path();
    const QRectF bounds = painted.boundingRect() & window;
    if (painted.isEmpty() || !bounds.isValid() || bounds.isEmpty())
        return {};
    return paintedMask(painted, pixelBox(bounds));
}

// The colour picture's silhouette widened by half the outline on every side, as a stroke along its edge
// would be: each pixel takes the strongest alpha within that distance, softened over the last pixel.
GlyphMaskCache::Mask silhouetteOutline(const QImage& color, QPoint origin, double width)
{
    const double radius = width / 2;
    const int reach = int(std::ceil(radius + 0.5));
    const int w = color.width() + 2 * reach;
    const int h = color.height() + 2 * reach;
    struct Offset {
        int dx;
        int dy;
        uint weight;
    };
    std::vector<Offset> offsets;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const double weight = std::clamp(radius + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
            if (weight > 0)
                offsets.push_back({dx, dy, uint(std::lround(weight * 256))});
        }
    }
    GlyphMaskCache::Mask mask{origin - QPoint(reach, reach), w, h, QByteArray(qsizetype(w) * h, 0)};
    auto* out = reinterpret_cast<uchar*>(mask.coverage.data());
    const auto alphaAt = [&](int x, int y) -> uint {
        if (x < 0 || y < 0 || x >= color.width() || y >= color.height())
            return 0;
        return qAlpha(reinterpret_cast<const QRgb*>(color.constScanLine(y))[x]);
    };
    for (int y = 0; y < color.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(color.constScanLine(y));
        for (int x = 0; x < color.width(); ++x) {
            const uint alpha = qAlpha(line[x]);
            if (alpha == 0)
                continue;
            // Inside an opaque area a pixel's reach is covered by the edge around it: only the edge spreads,
            // so the cost follows the silhouette's length rather than its area.
            if (alpha == 255 && alphaAt(x - 1, y) == 255 && alphaAt(x + 1, y) == 255 &&
                alphaAt(x, y - 1) == 255 && alphaAt(x, y + 1) == 255)
                continue;
            for (const Offset& o : offsets) {
                uchar& to = out[(y + reach + o.dy) * w + x + reach + o.dx];
                to = uchar(qMax<uint>(to, (alpha * o.weight) >> 8));
            }
        }
    }
    // Under the picture's opaque pixels the outline never shows: left empty, the layer skips them.
    for (int y = 0; y < color.height(); ++y) {
        for (int x = 0; x < color.width(); ++x) {
            if (alphaAt(x, y) == 255)
                out[(y + reach) * w + x + reach] = 0;
        }
    }
    return mask;
}

} // namespace

GlyphMaskCache::GlyphMaskCache(qsizetype maxBytes) : m_masks(maxBytes) {}

const GlyphMaskCache::Masks& GlyphMaskCache::masks(FontFace& face, unsigned glyph, bool embolden,
                                                   double devicePixelSize, double deviceOutlineWidth,
                                                   int phase, bool sideways, QRgb foreground, int palette)
{
    const bool outlined = deviceOutlineWidth > 0;
    // A strike is a picture of whole pixels: it looks the same at every sub-pixel position.
    if (face.isBitmapOnly())
        phase = 0;
    const Key key{face.id(),
                  glyph,
                  embolden,
                  float(devicePixelSize),
                  outlined ? float(deviceOutlineWidth) : 0.0f,
                  phase,
                  sideways,
                  face.hasColor() ? foreground : 0,
                  face.hasColor() ? palette : 0};
    if (const Masks* cached = m_masks.object(key))
        return *cached;
    auto masks = std::make_unique<Masks>();
    if (face.hasColor() && !sideways) {
        masks->color = face.colorImage(glyph, devicePixelSize, QPointF(double(phase) / phases, 0), foreground,
                                       palette, &masks->colorOrigin);
    }
    if (!masks->color.isNull()) {
        if (outlined)
            masks->outline = silhouetteOutline(masks->color, masks->colorOrigin, deviceOutlineWidth);
        return store(key, std::move(masks));
    }
    const QPainterPath path = GlyphOutline::place(face, glyph, embolden, devicePixelSize,
                                                  QPointF(double(phase) / phases, 0), sideways);
    const QRectF window = maskWindow(devicePixelSize, deviceOutlineWidth);
    const FlatOutline flat(path);
    masks->fill = rasterize(flat, window, [&] { return path; });
    if (outlined) {
        const auto qtStroke = [&] { return GlyphOutline::stroke(path, deviceOutlineWidth); };
        std::optional<FlatOutline> stroke =
            FlatOutline(path, FlatOutline::Use::stroke).stroke(deviceOutlineWidth);
        // A contour left open (no font's), or a glyph so intricate and large that its finely cut stroke
        // passes FreeType's limit: Qt's stroke, cut as a fill.
        if (!stroke || stroke->points().size() > mostFreeTypePoints)
            stroke = FlatOutline(qtStroke());
        masks->outline = rasterize(*stroke, window, qtStroke);
    }
    return store(key, std::move(masks));
}

const GlyphMaskCache::Masks& GlyphMaskCache::store(const Key& key, std::unique_ptr<Masks> masks)
{
    const qsizetype cost =
        qMax<qsizetype>(1, entryOverhead + masks->fill.coverage.size() + masks->outline.coverage.size() +
                               masks->color.sizeInBytes());
    // QCache refuses objects dearer than its whole budget; such a glyph is drawn without caching.
    if (cost > m_masks.maxCost()) {
        m_uncached = std::move(*masks);
        return m_uncached;
    }
    const Masks* stored = masks.get();
    m_masks.insert(key, masks.release(), cost);
    return *stored;
}
