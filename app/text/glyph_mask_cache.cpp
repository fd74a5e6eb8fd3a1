#include "glyph_mask_cache.h"

#include "font_face.h"
#include "free_type_library.h"
#include "glyph_outline.h"

#include FT_OUTLINE_H

#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <limits>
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

// The path as FreeType's outline, in its 26.6 fixed point with the y axis pointing up from the box's bottom
// edge, every curve cut into lines.
class FreeTypeOutline {
public:
    FreeTypeOutline(const QPainterPath& path, const QRect& box) : m_box(box)
    {
        m_points.reserve(path.elementCount());
        QPointF last;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element& e = path.elementAt(i);
            if (e.isCurveTo() && i + 2 < path.elementCount()) {
                addCubic(last, e, path.elementAt(i + 1), path.elementAt(i + 2));
                last = path.elementAt(i + 2);
                i += 2;
                continue;
            }
            if (e.isMoveTo() && !m_points.empty())
                m_contourEnds.push_back(m_points.size() - 1);
            add(e);
            last = e;
        }
        if (!m_points.empty())
            m_contourEnds.push_back(m_points.size() - 1);
    }

    // False when FreeType's outline cannot hold this many points.
    bool render(FT_Library library, Qt::FillRule rule, GlyphMaskCache::Mask& mask)
    {
        constexpr size_t most = std::numeric_limits<short>::max();
        if (m_points.size() > most || m_contourEnds.size() > most)
            return false;
        std::vector<short> ends(m_contourEnds.begin(), m_contourEnds.end());
        std::vector<char> tags(m_points.size(), char(FT_CURVE_TAG_ON));
        FT_Outline outline{};
        outline.n_contours = short(ends.size());
        outline.n_points = short(m_points.size());
        outline.points = m_points.data();
        outline.tags = tags.data();
        outline.contours = ends.data();
        outline.flags = rule == Qt::OddEvenFill ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;
        mask = {m_box.topLeft(), m_box.width(), m_box.height(),
                QByteArray(m_box.width() * m_box.height(), 0)};
        FT_Bitmap target{};
        target.rows = unsigned(m_box.height());
        target.width = unsigned(m_box.width());
        target.pitch = m_box.width();
        target.buffer = reinterpret_cast<unsigned char*>(mask.coverage.data());
        target.num_grays = 256;
        target.pixel_mode = FT_PIXEL_MODE_GRAY;
        FT_Raster_Params params{};
        params.target = &target;
        params.flags = FT_RASTER_FLAG_AA;
        return m_points.empty() || FT_Outline_Render(library, &outline, &params) == 0;
    }

private:
    void add(QPointF p)
    {
        m_points.push_back(FT_Vector{FT_Pos(std::lround((p.x() - m_box.left()) * 64)),
                                     FT_Pos(std::lround((m_box.top() + m_box.height() - p.y()) * 64))});
    }

    // Cut into lines as QPainter's fill cuts it, halving the curve until its control points lie within a
    // quarter pixel of its chord, so a mask covers the pixels QPainter would. (FreeType's own splitting of
    // cubics differs by up to a sixth of a pixel on a small glyph's round top.)
    void addCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3)
    {
        struct Cubic {
            QPointF p0, p1, p2, p3;
        };
        constexpr int deepest = 9;
        std::array<Cubic, deepest + 1> stack;
        std::array<int, deepest + 1> depthLeft;
        stack[0] = {p0, p1, p2, p3};
        depthLeft[0] = deepest;
        int top = 0;
        while (top >= 0) {
            const Cubic& c = stack[top];
            const QPointF chord = c.p3 - c.p0;
            double length = std::abs(chord.x()) + std::abs(chord.y());
            double distance;
            if (length > 1) {
                const auto offChord = [&](QPointF p) {
                    const QPointF d = c.p0 - p;
                    return std::abs(chord.x() * d.y() - chord.y() * d.x());
                };
                distance = offChord(c.p1) + offChord(c.p2);
            } else {
                const QPointF d1 = c.p0 - c.p1;
                const QPointF d2 = c.p0 - c.p2;
                distance = std::abs(d1.x()) + std::abs(d1.y()) + std::abs(d2.x()) + std::abs(d2.y());
                length = 1;
            }
            if (distance < flatness * length || depthLeft[top] == 0) {
                add(c.p3);
                --top;
                continue;
            }
            // The first half goes on top, to be cut first; the second takes its place.
            const QPointF a = (c.p0 + c.p1) / 2, m = (c.p1 + c.p2) / 2, d = (c.p2 + c.p3) / 2;
            const QPointF b = (a + m) / 2, e = (m + d) / 2, middle = (b + e) / 2;
            const Cubic whole = c;
            stack[top] = {middle, e, d, whole.p3};
            stack[top + 1] = {whole.p0, a, b, middle};
            depthLeft[top + 1] = --depthLeft[top];
            ++top;
        }
    }

    static constexpr double flatness = 0.25;

    QRect m_box;
    std::vector<FT_Vector> m_points;
    std::vector<size_t> m_contourEnds;
};

GlyphMaskCache::Mask rasterize(const QPainterPath& path, const QRectF& window)
{
    if (path.isEmpty())
        return {};
    const QRectF pathBounds = path.boundingRect();
    const QRectF bounds = pathBounds & window;
    if (!bounds.isValid() || bounds.isEmpty())
        return {};
    const QRect box = pixelBox(bounds);
    // A path reaching past the window (a broken font's wild coordinates) is left to QPainter, which clips
    // it: FreeType's fixed-point coordinates would overflow.
    GlyphMaskCache::Mask mask;
    FT_Library library = threadFreeTypeLibrary();
    if (library && window.contains(pathBounds) &&
        FreeTypeOutline(path, box).render(library, path.fillRule(), mask))
        return mask;
    return paintedMask(path, box);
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
