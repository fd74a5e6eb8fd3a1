/*
 * Renders one glyph of a colour font into a premultiplied image placed relative to the pen.
 * ColorGlyph::draw() tries the COLR paint graph, the flat COLR layers, the SVG document and last a
 * bitmap strike; a null image from one sends it on to the next. Both COLR forms size a Canvas from
 * the glyph's bounds, take colours from a Palette and fill outlines the caller supplies.
 * PaintGraph recurses through the paint nodes with one step counter for the whole glyph. Outlines
 * have y down while paint graphs and Canvas have y up, hence the flips through yUp.
 */
#include "color_glyph.h"

#include "colr_paint_table.h"
#include "svg_glyph_table.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtEndian>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_COLOR_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// No emoji is drawn larger than this; a broken size or strike must not ask for images beyond it.
constexpr double maxDevicePixelSize = 2048;
// A paint graph deeper than this, or asking for more steps, is a broken (or cyclic) one: real emoji are a
// few levels deep and some hundreds of steps.
constexpr int maxPaintDepth = 48;
// Depth alone is not enough of a limit: a shallow graph whose nodes share children can still
// multiply into a huge walk.
constexpr int maxPaintSteps = 20000;
constexpr unsigned maxLayers = 4096;
// This index stands for the text colour instead of a palette entry.
constexpr FT_UInt16 foregroundIndex = 0xFFFF;

// One of the face's palettes; the first is the one every renderer shows by default.
struct Palette {
    // Points into memory the face owns, so it holds only while the face lives and no other palette
    // is selected on it.
    FT_Color* colors = nullptr;
    unsigned count = 0;
    QRgb foreground = 0;

    // A palette the face does not have is its first.
    Palette(FT_Face face, QRgb textColor, int index) : foreground(textColor)
    {
        // Without a usable palette, colors stays null and count 0, and color() can then resolve
        // only the foreground index.
        FT_Palette_Data data{};
        if (FT_Palette_Data_Get(face, &data) == 0 && data.num_palettes > 0 &&
            FT_Palette_Select(face, FT_UShort(index >= 0 && index < data.num_palettes ? index : 0),
                              &colors) == 0 &&
            colors)
            count = data.num_palette_entries;
        else
            colors = nullptr;
    }
    // False for an index past the palette: that part is left out.
    bool color(FT_UInt16 index, double alpha, QColor* out) const
    {
        QColor color;
        if (index == foregroundIndex)
            color = QColor::fromRgba(foreground);
        else if (colors && index < count)
            color = QColor(colors[index].red, colors[index].green, colors[index].blue, colors[index].alpha);
        else
            return false;
        // The entry's own alpha and the paint's multiply: 0.5 on a half-transparent entry gives
        // about 0.25. The clamp catches a paint alpha above 1 or below 0, which the font's number
        // format can hold.
        color.setAlphaF(float(std::clamp(color.alphaF() * alpha, 0.0, 1.0)));
        *out = color;
        return true;
    }
};

// Picks a strike, copies its bitmap and scales it to the wanted size. The strike stays selected as
// the face's size afterwards, and origin is written only when an image is returned.
QImage bitmapGlyph(FT_Face face, unsigned glyph, double size, QPoint* origin)
{
    if (!FT_HAS_FIXED_SIZES(face) || face->num_fixed_sizes <= 0)
        return {};
    // The smallest strike at least as large as the text, else the largest: scaling down stays sharp.
    int best = -1;
    double bestSize = 0;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size& strike = face->available_sizes[i];
        // y_ppem is in 64ths of a pixel; a strike without it is judged by its height.
        const double ppem = strike.y_ppem > 0 ? strike.y_ppem / 64.0 : double(strike.height);
        if (ppem <= 0)
            continue;
        // While the best strike is too small, any larger one beats it; once it is large enough,
        // only a smaller one that still reaches size does. For size 40 and strikes of 20, 32, 64
        // and 128, the choice goes 20, 32, 64 and stays there.
        const bool better = best < 0 || (bestSize < size ? ppem > bestSize : ppem >= size && ppem < bestSize);
        if (better) {
            best = i;
            bestSize = ppem;
        }
    }
    if (best < 0 || FT_Select_Size(face, best) != 0 || FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0)
        return {};
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Loading can succeed with an outline or a grey bitmap instead, and only BGRA has the four
    // bytes a pixel that the copy below reads. The dimensions are bounded before an image is
    // allocated for them.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || bitmap.pixel_mode != FT_PIXEL_MODE_BGRA ||
        bitmap.width == 0 || bitmap.rows == 0 || bitmap.width > 4096 || bitmap.rows > 4096 || !bitmap.buffer)
        return {};
    QImage strike(int(bitmap.width), int(bitmap.rows), QImage::Format_ARGB32_Premultiplied);
    if (strike.isNull())
        return {};
    // FreeType's pixels are premultiplied blue, green, red, alpha bytes, whatever the machine's order.
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        // Rows lie pitch bytes apart, which need not be four times the width.
        const uchar* from = bitmap.buffer + qptrdiff(y) * bitmap.pitch;
        auto* to = reinterpret_cast<QRgb*>(strike.scanLine(int(y)));
        // A QRgb is 0xAARRGGBB, and those four bytes read as a little-endian number are exactly
        // blue, green, red, alpha.
        for (unsigned x = 0; x < bitmap.width; ++x)
            to[x] = qFromLittleEndian<quint32>(from + 4 * x);
    }
    // A bitmap 136 pixels wide from a strike of 109, drawn at 32, becomes 136 * 32 / 109 = 39.9,
    // so 40 wide. At least one pixel is kept, so a tiny size still gives an image. bitmap_top
    // counts upwards from the baseline and is negated for an origin with y down.
    const double scale = size / bestSize;
    const int width = qMax(1, int(std::lround(bitmap.width * scale)));
    const int height = qMax(1, int(std::lround(bitmap.rows * scale)));
    *origin =
        QPoint(int(std::lround(slot->bitmap_left * scale)), -int(std::lround(slot->bitmap_top * scale)));
    if (width == strike.width() && height == strike.height())
        return strike;
    return strike.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// An image covering the bounds, with a painter from font units (y up) to its pixels.
struct Canvas {
    QImage image;
    QPoint origin;
    QTransform fromFontUnits;

    // The bounds are device pixels from the pen, y down. False means there is no area to draw or
    // no image could be made, and the callers then return a null image.
    bool open(const QRectF& deviceBounds, double scale, QPointF offset)
    {
        // Keeps the image within 8192 pixels of the pen on each side, whatever bounds the font's
        // data lead to.
        const double reach = 4 * maxDevicePixelSize;
        const QRectF bounded = deviceBounds & QRectF(-reach, -reach, 2 * reach, 2 * reach);
        if (!bounded.isValid() || bounded.isEmpty())
            return false;
        // Rounding outwards keeps the antialiased edges. QRect counts both corners as inside, so
        // bounds from 0.2 to 10.3 become 0 to 11, which is 12 pixels.
        const QRect box(QPoint(int(std::floor(bounded.left())), int(std::floor(bounded.top()))),
                        QPoint(int(std::ceil(bounded.right())), int(std::ceil(bounded.bottom()))));
        image = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return false;
        image.fill(Qt::transparent);
        origin = box.topLeft();
        // Scales, flips y and moves the pen to its place in the image. With scale 0.02, no offset
        // and an origin y of -17, font y 800 lands on row -16 + 17 = 1.
        fromFontUnits = QTransform(scale, 0, 0, -scale, offset.x() - origin.x(), offset.y() - origin.y());
        return true;
    }
};

// Mirrors y; as its own inverse it converts in either direction.
const QTransform yUp(1, 0, 0, -1, 0, 0);

// Paints the flat layers in the order the font lists them, later ones over earlier ones, each
// outline filled with one colour.
QImage layeredGlyph(FT_Face face, unsigned glyph, double scale, QPointF offset, QRgb foreground,
                    int paletteIndex, const ColorGlyph::Outline& outline, QPoint* origin)
{
    struct Layer {
        FT_UInt glyph;
        FT_UInt colorIndex;
    };
    std::vector<Layer> layers;
    // The iterator has to start zeroed; each call advances it, and false marks the end, or a glyph
    // without layers.
    FT_LayerIterator iterator{};
    FT_UInt layerGlyph = 0;
    FT_UInt colorIndex = 0;
    while (layers.size() < maxLayers &&
           FT_Get_Color_Glyph_Layer(face, glyph, &layerGlyph, &colorIndex, &iterator))
        layers.push_back({layerGlyph, colorIndex});
    if (layers.empty())
        return {};
    const Palette palette(face, foreground, paletteIndex);
    // Font units (y down, as outlines are kept) to device pixels from the pen.
    const QTransform toDevice(scale, 0, 0, scale, offset.x(), offset.y());
    // The outlines are measured before any is filled, since the canvas needs its size first.
    QRectF bounds;
    for (const Layer& layer : layers)
        bounds |= toDevice.mapRect(outline(layer.glyph).boundingRect());
    Canvas canvas;
    if (!canvas.open(bounds, scale, offset))
        return {};
    QPainter painter(&canvas.image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Qt applies the left matrix first: the outline is turned y up, then taken to pixels.
    painter.setTransform(yUp * canvas.fromFontUnits);
    for (const Layer& layer : layers) {
        QColor color;
        // Limiting the index before the cast keeps a larger one from wrapping to a real entry, as
        // 0x10002 would become 2. A layer whose colour is not found is skipped and the others are
        // still drawn.
        if (palette.color(FT_UInt16(qMin<FT_UInt>(layer.colorIndex, 0xFFFF)), 1.0, &color))
            painter.fillPath(outline(layer.glyph), color);
    }
    // The painter has to finish before the image it draws on is copied out.
    painter.end();
    *origin = canvas.origin;
    return canvas.image;
}

// Walks a COLR paint graph onto a painter whose coordinates are font units, y up.
class PaintGraph {
public:
    using Paint = ColrPaintTable::Paint;

    // The table, palette and outline source are kept by reference and must outlive the graph. The
    // canvas size must be that of the image being painted, as fillAll() and layerOf() rely on it.
    PaintGraph(const ColrPaintTable& table, const Palette& palette, const ColorGlyph::Outline& outline,
               QSize canvas)
        : m_table(table), m_palette(palette), m_outline(outline), m_canvas(canvas)
    {}

    // Draws the node at offset and, by recursion, what hangs from it. A node that cannot be read
    // or lies past a limit draws nothing, and the walk goes on with its siblings while steps
    // remain. State changed for a child is restored before the next node.
    void paint(QPainter& painter, quint32 offset, int depth)
    {
        Paint node;
        if (depth > maxPaintDepth || ++m_steps > maxPaintSteps || !m_table.paint(offset, &node))
            return;
        switch (node.kind) {
        case Paint::Kind::layers: {
            quint32 layer = 0;
            // Testing the counter here as well stops the loop once the steps are used up, without
            // looking up the remaining layers.
            for (quint32 i = 0; i < node.layerCount && m_steps <= maxPaintSteps; ++i) {
                if (m_table.layer(node.firstLayer + i, &layer))
                    paint(painter, layer, depth + 1);
            }
            break;
        }
        case Paint::Kind::solid: {
            QColor color;
            if (m_palette.color(node.color.paletteIndex, node.color.alpha, &color))
                fillAll(painter, color);
            break;
        }
        case Paint::Kind::linear:
            linear(painter, node);
            break;
        case Paint::Kind::radial:
            radial(painter, node);
            break;
        case Paint::Kind::sweep:
            sweep(painter, node);
            break;
        case Paint::Kind::glyph:
            // The glyph's shape becomes a clip and its child supplies the colour. The clip is
            // fixed under the transform in force now, so a transform further down moves the fill
            // but not the shape. Nested glyphs narrow each other's clip, and restore() undoes it.
            painter.save();
            painter.setClipPath(yUp.map(m_outline(node.glyph)), Qt::IntersectClip);
            paint(painter, node.child, depth + 1);
            painter.restore();
            break;
        case Paint::Kind::colorGlyph: {
            quint32 root = 0;
            // Goes on at another glyph's root. A glyph that leads back to itself ends at the depth
            // limit.
            if (m_table.root(node.glyph, &root))
                paint(painter, root, depth + 1);
            break;
        }
        case Paint::Kind::transform: {
            const QTransform& t = node.transform;
            // A transform that flattens the plane leaves nothing to see, and fillAll() needs an
            // inverse. One infinite or NaN term is enough to make the sum not finite.
            if (!t.isInvertible() || !std::isfinite(t.m11() + t.m12() + t.m21() + t.m22() + t.dx() + t.dy()))
                break;
            painter.save();
            // Combining makes t act first and the enclosing transforms after it.
            painter.setTransform(t, true);
            paint(painter, node.child, depth + 1);
            painter.restore();
            break;
        }
        case Paint::Kind::composite:
            composite(painter, node, depth);
            break;
        }
    }

private:
    // Fills whatever the clip leaves of the canvas.
    void fillAll(QPainter& painter, const QBrush& brush) const
    {
        bool invertible = false;
        // A brush is placed in the painter's current units, so the transform has to stay in force
        // for gradients; the canvas rectangle is taken back through its inverse instead. Under a
        // scale of 0.5, a canvas 100 pixels wide becomes 200 units.
        const QTransform inverse = painter.transform().inverted(&invertible);
        if (!invertible)
            return;
        QPainterPath area;
        area.addPolygon(inverse.map(QPolygonF(QRectF(QPointF(0, 0), m_canvas))));
        painter.fillPath(area, brush);
    }

    struct Stop {
        double offset;
        QColor color;
    };
    // The colour line's stops in order, without those past the palette.
    std::vector<Stop> stops(const Paint& paint) const
    {
        std::vector<Stop> result;
        for (const ColrPaintTable::Stop& stop : paint.stops) {
            QColor color;
            if (m_palette.color(stop.color.paletteIndex, stop.color.alpha, &color))
                result.push_back({stop.offset, color});
        }
        // Stops at the same offset keep the font's order, which decides the colour on either side
        // of that offset in sweep().
        std::stable_sort(result.begin(), result.end(),
                         [](const Stop& a, const Stop& b) { return a.offset < b.offset; });
        return result;
    }

    static QGradient::Spread spread(ColrPaintTable::Extend extend)
    {
        return extend == ColrPaintTable::Extend::repeat    ? QGradient::RepeatSpread
               : extend == ColrPaintTable::Extend::reflect ? QGradient::ReflectSpread
                                                           : QGradient::PadSpread;
    }

    // Qt keeps stops within 0..1: the stops are stretched to that range and the geometry with them.
    static void setStops(QGradient& gradient, const std::vector<Stop>& stops, double first, double last)
    {
        // Stops at -0.5, 0.5 and 1.5 have a span of 2 and land on 0, 0.5 and 1. The caller must
        // place the gradient's ends at first and last to match.
        const double span = last - first;
        for (const Stop& stop : stops)
            gradient.setColorAt(span > 0 ? (stop.offset - first) / span : 0.0, stop.color);
    }

    void linear(QPainter& painter, const Paint& g)
    {
        const std::vector<Stop> line = stops(g);
        if (line.empty())
            return;
        // The colour runs along p0-p1 projected onto the normal of p0-p2.
        const QPointF along = g.p1 - g.p0;
        // With p0 (0, 0), p1 (100, 100) and p2 (0, 50), the normal is (-50, 0) and the projection
        // factor -5000 / 2500 = -2, so the direction is (100, 0): the colours run sideways and the
        // bands stand parallel to p0-p2. If p2 equals p0 there is no normal and p0-p1 is used as
        // it is.
        const QPointF normal(-(g.p2 - g.p0).y(), (g.p2 - g.p0).x());
        const double normalLength = QPointF::dotProduct(normal, normal);
        const QPointF direction =
            normalLength > 0 ? normal * (QPointF::dotProduct(along, normal) / normalLength) : along;
        const double first = line.front().offset;
        const double last = line.back().offset;
        if (QPointF::dotProduct(direction, direction) <= 0 || last <= first) {
            fillAll(painter, line.back().color);
            return;
        }
        // Stops from 0.25 to 0.75 make the gradient run from a quarter to three quarters of
        // direction.
        QLinearGradient gradient(g.p0 + direction * first, g.p0 + direction * last);
        setStops(gradient, line, first, last);
        gradient.setSpread(spread(g.extend));
        fillAll(painter, gradient);
    }

    void radial(QPainter& painter, const Paint& g)
    {
        const std::vector<Stop> line = stops(g);
        if (line.empty())
            return;
        const double first = line.front().offset;
        const double last = line.back().offset;
        if (last <= first) {
            fillAll(painter, line.back().color);
            return;
        }
        // The circle at offset t, found by extending the line through the two given ones. Offsets
        // outside 0 to 1 could take the radius below zero, hence the limit.
        const auto center = [&](double t) { return g.p0 + (g.p1 - g.p0) * t; };
        const auto radius = [&](double t) { return qMax(0.0, g.r0 + (g.r1 - g.r0) * t); };
        // Qt takes the end circle first and the focal one second, and its position 0 lies on the
        // focal circle, so that one belongs to the first stop.
        QRadialGradient gradient(center(last), radius(last), center(first), radius(first));
        setStops(gradient, line, first, last);
        gradient.setSpread(spread(g.extend));
        fillAll(painter, gradient);
    }

    // Qt's conical gradient always spans the whole turn, clockwise in these y-up units: the colour at each
    // of its steps is read from the colour line between the start and end angles.
    void sweep(QPainter& painter, const Paint& g)
    {
        const std::vector<Stop> line = stops(g);
        if (line.empty())
            return;
        // Offsets outside the stops take the nearest end colour. Between stops at 0.2 and 0.6, t =
        // 0.3 gives w = 0.25, a quarter of the way to the later colour.
        const auto colorAt = [&](double t) {
            if (t <= line.front().offset)
                return line.front().color;
            for (size_t i = 1; i < line.size(); ++i) {
                if (t <= line[i].offset) {
                    const double span = line[i].offset - line[i - 1].offset;
                    const float w = float(span > 0 ? (t - line[i - 1].offset) / span : 1.0);
                    const QColor a = line[i - 1].color;
                    const QColor b = line[i].color;
                    return QColor::fromRgbF(
                        a.redF() + (b.redF() - a.redF()) * w, a.greenF() + (b.greenF() - a.greenF()) * w,
                        a.blueF() + (b.blueF() - a.blueF()) * w, a.alphaF() + (b.alphaF() - a.alphaF()) * w);
                }
            }
            return line.back().color;
        };
        QConicalGradient gradient(g.p0, 0);
        // Each step is 4 degrees, and Qt blends between neighbouring ones.
        constexpr int steps = 90;
        for (int i = 0; i <= steps; ++i) {
            // Position 0.25 is angle 270. The remainder turns 360 at position 0 into 0, so both
            // ends of Qt's turn take the colour of angle 0.
            const double position = double(i) / steps;
            // Qt's angle runs against the font's in y-up units.
            const double angle = std::fmod(360.0 - position * 360.0, 360.0);
            double t =
                g.endAngle != g.startAngle ? (angle - g.startAngle) / (g.endAngle - g.startAngle) : 0.0;
            // For t = 1.25, repeat gives 0.25 and reflect 0.75. With pad, t is left alone and
            // colorAt() holds the end colours.
            if (g.extend == ColrPaintTable::Extend::repeat)
                t -= std::floor(t);
            else if (g.extend == ColrPaintTable::Extend::reflect)
                t = 1.0 - std::abs(std::fmod(std::abs(t), 2.0) - 1.0);
            gradient.setColorAt(position, colorAt(t));
        }
        fillAll(painter, gradient);
    }

    // Paints backdrop and source apart on transparent images, combines them there and draws the
    // result in one piece. Blending straight onto the painter would let the mode act on what other
    // nodes have already drawn.
    void composite(QPainter& painter, const Paint& c, int depth)
    {
        QImage backdrop = layerOf(painter, c.backdrop, depth);
        const QImage source = layerOf(painter, c.child, depth);
        if (backdrop.isNull() || source.isNull())
            return;
        {
            // The block ends this painter before the backdrop is itself drawn.
            QPainter combined(&backdrop);
            combined.setCompositionMode(compositionMode(c.compositeMode));
            combined.drawImage(0, 0, source);
        }
        painter.save();
        // The result is already in canvas pixels, so the transform must not act a second time; the
        // painter's clip still applies.
        painter.resetTransform();
        painter.drawImage(0, 0, backdrop);
        painter.restore();
    }

    // The child gets the painter's transform but not its clip, which takes effect when composite()
    // draws the result.
    QImage layerOf(const QPainter& painter, quint32 child, int depth)
    {
        QImage image(m_canvas, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return {};
        image.fill(Qt::transparent);
        QPainter layer(&image);
        layer.setRenderHint(QPainter::Antialiasing);
        layer.setTransform(painter.transform());
        paint(layer, child, depth + 1);
        return image;
    }

    // The format's modes in its order; Qt has no hue, saturation, colour or luminosity modes.
    static QPainter::CompositionMode compositionMode(int mode)
    {
        static constexpr QPainter::CompositionMode modes[] = {
            QPainter::CompositionMode_Clear,
            QPainter::CompositionMode_Source,
            QPainter::CompositionMode_Destination,
            QPainter::CompositionMode_SourceOver,
            QPainter::CompositionMode_DestinationOver,
            QPainter::CompositionMode_SourceIn,
            QPainter::CompositionMode_DestinationIn,
            QPainter::CompositionMode_SourceOut,
            QPainter::CompositionMode_DestinationOut,
            QPainter::CompositionMode_SourceAtop,
            QPainter::CompositionMode_DestinationAtop,
            QPainter::CompositionMode_Xor,
            QPainter::CompositionMode_Plus,
            QPainter::CompositionMode_Screen,
            QPainter::CompositionMode_Overlay,
            QPainter::CompositionMode_Darken,
            QPainter::CompositionMode_Lighten,
            QPainter::CompositionMode_ColorDodge,
            QPainter::CompositionMode_ColorBurn,
            QPainter::CompositionMode_HardLight,
            QPainter::CompositionMode_SoftLight,
            QPainter::CompositionMode_Difference,
            QPainter::CompositionMode_Exclusion,
            QPainter::CompositionMode_Multiply,
        };
        // A mode past the table, 24 or higher, is drawn as source-over.
        return mode >= 0 && mode < int(std::size(modes)) ? modes[mode] : QPainter::CompositionMode_SourceOver;
    }

    const ColrPaintTable& m_table;
    const Palette& m_palette;
    const ColorGlyph::Outline& m_outline;
    QSize m_canvas;
    // Nodes tried so far, composite layers included. It is never reset, so each glyph needs a
    // PaintGraph of its own.
    int m_steps = 0;
};

QImage paintedGlyph(FT_Face face, const ColrPaintTable& table, unsigned glyph, double scale, QPointF offset,
                    QRgb foreground, int paletteIndex, const ColorGlyph::Outline& outline, QPoint* origin)
{
    // Once a root and a canvas exist an image is returned even if the graph draws nothing on it,
    // and draw() then tries no other form.
    quint32 root = 0;
    if (!table.root(glyph, &root))
        return {};
    // Without a clip box, the font's overall box holds every glyph.
    QRectF units(QPointF(face->bbox.xMin, face->bbox.yMin), QPointF(face->bbox.xMax, face->bbox.yMax));
    // Changes units only when the glyph has a readable box of its own, so the result needs no
    // test.
    table.clipBox(glyph, &units);
    Canvas canvas;
    if (!canvas.open(QTransform(scale, 0, 0, -scale, offset.x(), offset.y()).mapRect(units), scale, offset))
        return {};
    const Palette palette(face, foreground, paletteIndex);
    {
        // The block ends the painter before the image is copied out.
        QPainter painter(&canvas.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(canvas.fromFontUnits);
        PaintGraph(table, palette, outline, canvas.image.size()).paint(painter, root, 0);
    }
    *origin = canvas.origin;
    return canvas.image;
}

} // namespace

QImage ColorGlyph::draw(FT_FaceRec_* face, Tables tables, unsigned glyph, double devicePixelSize,
                        QPointF offset, QRgb foreground, int palette, const Outline& outline, QPoint* origin)
{
    // Written as a negated comparison so that a NaN size is refused too.
    if (!face || !(FT_HAS_COLOR(face) || FT_HAS_SVG(face)) || !(devicePixelSize > 0) ||
        devicePixelSize > maxDevicePixelSize)
        return {};
    // The outline-based forms need the em size to scale by; a face without one goes straight to
    // its strikes.
    if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
        const double scale = devicePixelSize / face->units_per_EM;
        QImage image = tables.paints ? paintedGlyph(face, *tables.paints, glyph, scale, offset, foreground,
                                                    palette, outline, origin)
                                     : QImage();
        if (image.isNull())
            image = layeredGlyph(face, glyph, scale, offset, foreground, palette, outline, origin);
        if (image.isNull() && tables.svg)
            image = tables.svg->draw(glyph, scale, offset, origin);
        if (!image.isNull())
            return image;
    }
    // A strike is placed on whole pixels, so the offset is not passed on.
    return bitmapGlyph(face, glyph, devicePixelSize, origin);
}
