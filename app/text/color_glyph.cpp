#include "color_glyph.h"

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
constexpr int maxPaintSteps = 20000;
constexpr unsigned maxLayers = 4096;
constexpr unsigned maxColorStops = 256;
constexpr FT_UInt16 foregroundIndex = 0xFFFF;

double fixed(FT_Fixed value)
{
    return value / 65536.0;
}

// The face's first palette, which every renderer shows by default.
struct Palette {
    FT_Color* colors = nullptr;
    unsigned count = 0;
    QRgb foreground = 0;

    Palette(FT_Face face, QRgb textColor) : foreground(textColor)
    {
        FT_Palette_Data data{};
        if (FT_Palette_Data_Get(face, &data) == 0 && data.num_palettes > 0 &&
            FT_Palette_Select(face, 0, &colors) == 0 && colors)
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
        color.setAlphaF(float(std::clamp(color.alphaF() * alpha, 0.0, 1.0)));
        *out = color;
        return true;
    }
};

QImage bitmapGlyph(FT_Face face, unsigned glyph, double size, QPoint* origin)
{
    if (!FT_HAS_FIXED_SIZES(face) || face->num_fixed_sizes <= 0)
        return {};
    // The smallest strike at least as large as the text, else the largest: scaling down stays sharp.
    int best = -1;
    double bestSize = 0;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size& strike = face->available_sizes[i];
        const double ppem = strike.y_ppem > 0 ? strike.y_ppem / 64.0 : double(strike.height);
        if (ppem <= 0)
            continue;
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
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 ||
        bitmap.rows == 0 || bitmap.width > 4096 || bitmap.rows > 4096 || !bitmap.buffer)
        return {};
    QImage strike(int(bitmap.width), int(bitmap.rows), QImage::Format_ARGB32_Premultiplied);
    if (strike.isNull())
        return {};
    // FreeType's pixels are premultiplied blue, green, red, alpha bytes, whatever the machine's order.
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const uchar* from = bitmap.buffer + qptrdiff(y) * bitmap.pitch;
        auto* to = reinterpret_cast<QRgb*>(strike.scanLine(int(y)));
        for (unsigned x = 0; x < bitmap.width; ++x)
            to[x] = qFromLittleEndian<quint32>(from + 4 * x);
    }
    const double scale = size / bestSize;
    const int width = qMax(1, int(std::lround(bitmap.width * scale)));
    const int height = qMax(1, int(std::lround(bitmap.rows * scale)));
    *origin = QPoint(int(std::lround(slot->bitmap_left * scale)), -int(std::lround(slot->bitmap_top * scale)));
    if (width == strike.width() && height == strike.height())
        return strike;
    return strike.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// An image covering the bounds, with a painter from font units (y up) to its pixels.
struct Canvas {
    QImage image;
    QPoint origin;
    QTransform fromFontUnits;

    bool open(const QRectF& deviceBounds, double scale, QPointF offset)
    {
        const double reach = 4 * maxDevicePixelSize;
        const QRectF bounded = deviceBounds & QRectF(-reach, -reach, 2 * reach, 2 * reach);
        if (!bounded.isValid() || bounded.isEmpty())
            return false;
        const QRect box(QPoint(int(std::floor(bounded.left())), int(std::floor(bounded.top()))),
                        QPoint(int(std::ceil(bounded.right())), int(std::ceil(bounded.bottom()))));
        image = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return false;
        image.fill(Qt::transparent);
        origin = box.topLeft();
        fromFontUnits = QTransform(scale, 0, 0, -scale, offset.x() - origin.x(), offset.y() - origin.y());
        return true;
    }
};

const QTransform yUp(1, 0, 0, -1, 0, 0);

QImage layeredGlyph(FT_Face face, unsigned glyph, double scale, QPointF offset, QRgb foreground,
                    const ColorGlyph::Outline& outline, QPoint* origin)
{
    struct Layer {
        FT_UInt glyph;
        FT_UInt colorIndex;
    };
    std::vector<Layer> layers;
    FT_LayerIterator iterator{};
    FT_UInt layerGlyph = 0;
    FT_UInt colorIndex = 0;
    while (layers.size() < maxLayers && FT_Get_Color_Glyph_Layer(face, glyph, &layerGlyph, &colorIndex, &iterator))
        layers.push_back({layerGlyph, colorIndex});
    if (layers.empty())
        return {};
    const Palette palette(face, foreground);
    // Font units (y down, as outlines are kept) to device pixels from the pen.
    const QTransform toDevice(scale, 0, 0, scale, offset.x(), offset.y());
    QRectF bounds;
    for (const Layer& layer : layers)
        bounds |= toDevice.mapRect(outline(layer.glyph).boundingRect());
    Canvas canvas;
    if (!canvas.open(bounds, scale, offset))
        return {};
    QPainter painter(&canvas.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(yUp * canvas.fromFontUnits);
    for (const Layer& layer : layers) {
        QColor color;
        if (palette.color(FT_UInt16(qMin<FT_UInt>(layer.colorIndex, 0xFFFF)), 1.0, &color))
            painter.fillPath(outline(layer.glyph), color);
    }
    painter.end();
    *origin = canvas.origin;
    return canvas.image;
}

// Walks a COLR paint graph onto a painter whose coordinates are font units, y up.
class PaintGraph {
public:
    PaintGraph(FT_Face face, const Palette& palette, const ColorGlyph::Outline& outline, QSize canvas)
        : m_face(face), m_palette(palette), m_outline(outline), m_canvas(canvas)
    {}

    void paint(QPainter& painter, FT_OpaquePaint opaque, int depth)
    {
        FT_COLR_Paint node{};
        if (depth > maxPaintDepth || ++m_steps > maxPaintSteps || !FT_Get_Paint(m_face, opaque, &node))
            return;
        const auto& u = node.u;
        switch (node.format) {
        case FT_COLR_PAINTFORMAT_COLR_LAYERS: {
            FT_LayerIterator iterator = u.colr_layers.layer_iterator;
            FT_OpaquePaint layer{};
            for (unsigned i = 0; i < maxLayers && m_steps <= maxPaintSteps &&
                                 FT_Get_Paint_Layers(m_face, &iterator, &layer);
                 ++i)
                paint(painter, layer, depth + 1);
            break;
        }
        case FT_COLR_PAINTFORMAT_SOLID: {
            QColor color;
            if (m_palette.color(u.solid.color.palette_index, u.solid.color.alpha / 16384.0,
                                &color))
                fillAll(painter, color);
            break;
        }
        case FT_COLR_PAINTFORMAT_LINEAR_GRADIENT:
            linear(painter, u.linear_gradient);
            break;
        case FT_COLR_PAINTFORMAT_RADIAL_GRADIENT:
            radial(painter, u.radial_gradient);
            break;
        case FT_COLR_PAINTFORMAT_SWEEP_GRADIENT:
            sweep(painter, u.sweep_gradient);
            break;
        case FT_COLR_PAINTFORMAT_GLYPH: {
            painter.save();
            painter.setClipPath(yUp.map(m_outline(u.glyph.glyphID)), Qt::IntersectClip);
            paint(painter, u.glyph.paint, depth + 1);
            painter.restore();
            break;
        }
        case FT_COLR_PAINTFORMAT_COLR_GLYPH: {
            FT_OpaquePaint root{};
            if (FT_Get_Color_Glyph_Paint(m_face, u.colr_glyph.glyphID, FT_COLOR_NO_ROOT_TRANSFORM, &root))
                paint(painter, root, depth + 1);
            break;
        }
        case FT_COLR_PAINTFORMAT_TRANSFORM: {
            const FT_Affine23& a = u.transform.affine;
            transformed(painter, QTransform(fixed(a.xx), fixed(a.yx), fixed(a.xy), fixed(a.yy), fixed(a.dx),
                                            fixed(a.dy)),
                        u.transform.paint, depth);
            break;
        }
        case FT_COLR_PAINTFORMAT_TRANSLATE:
            transformed(painter, QTransform::fromTranslate(fixed(u.translate.dx), fixed(u.translate.dy)),
                        u.translate.paint, depth);
            break;
        case FT_COLR_PAINTFORMAT_SCALE: {
            const FT_PaintScale& s = u.scale;
            transformed(painter, aroundCenter(QTransform::fromScale(fixed(s.scale_x), fixed(s.scale_y)), s.center_x, s.center_y),
                        s.paint, depth);
            break;
        }
        case FT_COLR_PAINTFORMAT_ROTATE: {
            const FT_PaintRotate& r = u.rotate;
            transformed(painter, aroundCenter(QTransform().rotate(fixed(r.angle) * 180.0), r.center_x, r.center_y),
                        r.paint, depth);
            break;
        }
        case FT_COLR_PAINTFORMAT_SKEW: {
            const FT_PaintSkew& s = u.skew;
            const double x = std::tan(qDegreesToRadians(fixed(s.x_skew_angle) * 180.0));
            const double y = std::tan(qDegreesToRadians(fixed(s.y_skew_angle) * 180.0));
            // Positive angles turn the x axis and the y axis counter-clockwise, as the format says.
            transformed(painter, aroundCenter(QTransform(1, y, -x, 1, 0, 0), s.center_x, s.center_y), s.paint, depth);
            break;
        }
        case FT_COLR_PAINTFORMAT_COMPOSITE:
            composite(painter, u.composite, depth);
            break;
        default:
            break;
        }
    }

private:
    static QTransform aroundCenter(const QTransform& transform, FT_Fixed x, FT_Fixed y)
    {
        return QTransform::fromTranslate(-fixed(x), -fixed(y)) * transform *
               QTransform::fromTranslate(fixed(x), fixed(y));
    }

    void transformed(QPainter& painter, const QTransform& transform, FT_OpaquePaint child, int depth)
    {
        if (!transform.isInvertible() || !std::isfinite(transform.m11() + transform.m12() + transform.m21() +
                                                        transform.m22() + transform.dx() + transform.dy()))
            return;
        painter.save();
        painter.setTransform(transform, true);
        paint(painter, child, depth + 1);
        painter.restore();
    }

    // Fills whatever the clip leaves of the canvas.
    void fillAll(QPainter& painter, const QBrush& brush) const
    {
        bool invertible = false;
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
    // The colour line's stops in order; empty when it has none that can be drawn.
    std::vector<Stop> stops(FT_ColorLine line) const
    {
        std::vector<Stop> result;
        FT_ColorStop stop{};
        while (result.size() < maxColorStops && FT_Get_Colorline_Stops(m_face, &stop, &line.color_stop_iterator)) {
            QColor color;
            if (m_palette.color(stop.color.palette_index, stop.color.alpha / 16384.0, &color))
                result.push_back({stop.stop_offset / 16384.0, color});
        }
        std::stable_sort(result.begin(), result.end(), [](const Stop& a, const Stop& b) { return a.offset < b.offset; });
        return result;
    }

    static QGradient::Spread spread(FT_PaintExtend extend)
    {
        return extend == FT_COLR_PAINT_EXTEND_REPEAT    ? QGradient::RepeatSpread
               : extend == FT_COLR_PAINT_EXTEND_REFLECT ? QGradient::ReflectSpread
                                                        : QGradient::PadSpread;
    }

    // Qt keeps stops within 0..1: the stops are stretched to that range and the geometry with them.
    static void setStops(QGradient& gradient, const std::vector<Stop>& stops, double first, double last)
    {
        const double span = last - first;
        for (const Stop& stop : stops)
            gradient.setColorAt(span > 0 ? (stop.offset - first) / span : 0.0, stop.color);
    }

    void linear(QPainter& painter, const FT_PaintLinearGradient& g)
    {
        const std::vector<Stop> line = stops(g.colorline);
        if (line.empty())
            return;
        const QPointF p0(fixed(g.p0.x), fixed(g.p0.y));
        const QPointF p1(fixed(g.p1.x), fixed(g.p1.y));
        const QPointF p2(fixed(g.p2.x), fixed(g.p2.y));
        // The colour runs along p0-p1 projected onto the normal of p0-p2.
        const QPointF along = p1 - p0;
        const QPointF normal(-(p2 - p0).y(), (p2 - p0).x());
        const double normalLength = QPointF::dotProduct(normal, normal);
        const QPointF direction =
            normalLength > 0 ? normal * (QPointF::dotProduct(along, normal) / normalLength) : along;
        const double first = line.front().offset;
        const double last = line.back().offset;
        if (QPointF::dotProduct(direction, direction) <= 0 || last <= first) {
            fillAll(painter, line.back().color);
            return;
        }
        QLinearGradient gradient(p0 + direction * first, p0 + direction * last);
        setStops(gradient, line, first, last);
        gradient.setSpread(spread(g.colorline.extend));
        fillAll(painter, gradient);
    }

    void radial(QPainter& painter, const FT_PaintRadialGradient& g)
    {
        const std::vector<Stop> line = stops(g.colorline);
        if (line.empty())
            return;
        const QPointF c0(fixed(g.c0.x), fixed(g.c0.y));
        const QPointF c1(fixed(g.c1.x), fixed(g.c1.y));
        const double r0 = fixed(g.r0);
        const double r1 = fixed(g.r1);
        const double first = line.front().offset;
        const double last = line.back().offset;
        if (last <= first) {
            fillAll(painter, line.back().color);
            return;
        }
        const auto at = [&](double t) { return std::pair{c0 + (c1 - c0) * t, r0 + (r1 - r0) * t}; };
        const auto [start, startRadius] = at(first);
        const auto [end, endRadius] = at(last);
        QRadialGradient gradient(end, qMax(0.0, endRadius), start, qMax(0.0, startRadius));
        setStops(gradient, line, first, last);
        gradient.setSpread(spread(g.colorline.extend));
        fillAll(painter, gradient);
    }

    // Qt's conical gradient always spans the whole turn, clockwise in these y-up units: the colour at each
    // of its steps is read from the colour line between the start and end angles.
    void sweep(QPainter& painter, const FT_PaintSweepGradient& g)
    {
        const std::vector<Stop> line = stops(g.colorline);
        if (line.empty())
            return;
        const double start = fixed(g.start_angle) * 180.0;
        const double end = fixed(g.end_angle) * 180.0;
        const auto colorAt = [&](double t) {
            if (t <= line.front().offset)
                return line.front().color;
            for (size_t i = 1; i < line.size(); ++i) {
                if (t <= line[i].offset) {
                    const double span = line[i].offset - line[i - 1].offset;
                    const double w = span > 0 ? (t - line[i - 1].offset) / span : 1.0;
                    const QColor a = line[i - 1].color;
                    const QColor b = line[i].color;
                    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * w),
                                            float(a.greenF() + (b.greenF() - a.greenF()) * w),
                                            float(a.blueF() + (b.blueF() - a.blueF()) * w),
                                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * w));
                }
            }
            return line.back().color;
        };
        const QPointF center(fixed(g.center.x), fixed(g.center.y));
        QConicalGradient gradient(center, 0);
        constexpr int steps = 90;
        for (int i = 0; i <= steps; ++i) {
            const double position = double(i) / steps;
            // Qt's angle runs against the font's in y-up units.
            const double angle = std::fmod(360.0 - position * 360.0, 360.0);
            double t = end != start ? (angle - start) / (end - start) : 0.0;
            if (g.colorline.extend == FT_COLR_PAINT_EXTEND_REPEAT)
                t -= std::floor(t);
            else if (g.colorline.extend == FT_COLR_PAINT_EXTEND_REFLECT)
                t = 1.0 - std::abs(std::fmod(std::abs(t), 2.0) - 1.0);
            gradient.setColorAt(position, colorAt(t));
        }
        fillAll(painter, gradient);
    }

    void composite(QPainter& painter, const FT_PaintComposite& c, int depth)
    {
        QImage backdrop = layerOf(painter, c.backdrop_paint, depth);
        const QImage source = layerOf(painter, c.source_paint, depth);
        if (backdrop.isNull() || source.isNull())
            return;
        {
            QPainter combined(&backdrop);
            combined.setCompositionMode(compositionMode(c.composite_mode));
            combined.drawImage(0, 0, source);
        }
        painter.save();
        painter.resetTransform();
        painter.drawImage(0, 0, backdrop);
        painter.restore();
    }

    QImage layerOf(const QPainter& painter, FT_OpaquePaint child, int depth)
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

    static QPainter::CompositionMode compositionMode(FT_Composite_Mode mode)
    {
        switch (mode) {
        case FT_COLR_COMPOSITE_CLEAR:
            return QPainter::CompositionMode_Clear;
        case FT_COLR_COMPOSITE_SRC:
            return QPainter::CompositionMode_Source;
        case FT_COLR_COMPOSITE_DEST:
            return QPainter::CompositionMode_Destination;
        case FT_COLR_COMPOSITE_DEST_OVER:
            return QPainter::CompositionMode_DestinationOver;
        case FT_COLR_COMPOSITE_SRC_IN:
            return QPainter::CompositionMode_SourceIn;
        case FT_COLR_COMPOSITE_DEST_IN:
            return QPainter::CompositionMode_DestinationIn;
        case FT_COLR_COMPOSITE_SRC_OUT:
            return QPainter::CompositionMode_SourceOut;
        case FT_COLR_COMPOSITE_DEST_OUT:
            return QPainter::CompositionMode_DestinationOut;
        case FT_COLR_COMPOSITE_SRC_ATOP:
            return QPainter::CompositionMode_SourceAtop;
        case FT_COLR_COMPOSITE_DEST_ATOP:
            return QPainter::CompositionMode_DestinationAtop;
        case FT_COLR_COMPOSITE_XOR:
            return QPainter::CompositionMode_Xor;
        case FT_COLR_COMPOSITE_PLUS:
            return QPainter::CompositionMode_Plus;
        case FT_COLR_COMPOSITE_SCREEN:
            return QPainter::CompositionMode_Screen;
        case FT_COLR_COMPOSITE_OVERLAY:
            return QPainter::CompositionMode_Overlay;
        case FT_COLR_COMPOSITE_DARKEN:
            return QPainter::CompositionMode_Darken;
        case FT_COLR_COMPOSITE_LIGHTEN:
            return QPainter::CompositionMode_Lighten;
        case FT_COLR_COMPOSITE_COLOR_DODGE:
            return QPainter::CompositionMode_ColorDodge;
        case FT_COLR_COMPOSITE_COLOR_BURN:
            return QPainter::CompositionMode_ColorBurn;
        case FT_COLR_COMPOSITE_HARD_LIGHT:
            return QPainter::CompositionMode_HardLight;
        case FT_COLR_COMPOSITE_SOFT_LIGHT:
            return QPainter::CompositionMode_SoftLight;
        case FT_COLR_COMPOSITE_DIFFERENCE:
            return QPainter::CompositionMode_Difference;
        case FT_COLR_COMPOSITE_EXCLUSION:
            return QPainter::CompositionMode_Exclusion;
        case FT_COLR_COMPOSITE_MULTIPLY:
            return QPainter::CompositionMode_Multiply;
        default:
            // Qt has no hue, saturation, colour or luminosity modes.
            return QPainter::CompositionMode_SourceOver;
        }
    }

    FT_Face m_face;
    const Palette& m_palette;
    const ColorGlyph::Outline& m_outline;
    QSize m_canvas;
    int m_steps = 0;
};

QImage paintedGlyph(FT_Face face, unsigned glyph, double scale, QPointF offset, QRgb foreground,
                    const ColorGlyph::Outline& outline, QPoint* origin)
{
    FT_OpaquePaint root{};
    if (!FT_Get_Color_Glyph_Paint(face, glyph, FT_COLOR_NO_ROOT_TRANSFORM, &root))
        return {};
    // The clip box is given at the face's size, which is one pixel per font unit; without one, the font's
    // overall box holds every glyph.
    QRectF units(QPointF(face->bbox.xMin, -face->bbox.yMax), QPointF(face->bbox.xMax, -face->bbox.yMin));
    FT_ClipBox clip{};
    if (FT_Get_Color_Glyph_ClipBox(face, glyph, &clip)) {
        QPolygonF corners;
        for (const FT_Vector& v : {clip.bottom_left, clip.top_left, clip.top_right, clip.bottom_right})
            corners << QPointF(v.x / 64.0, -v.y / 64.0);
        units = corners.boundingRect();
    }
    const QTransform toDevice(scale, 0, 0, scale, offset.x(), offset.y());
    Canvas canvas;
    if (!canvas.open(toDevice.mapRect(units), scale, offset))
        return {};
    const Palette palette(face, foreground);
    {
        QPainter painter(&canvas.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(canvas.fromFontUnits);
        PaintGraph(face, palette, outline, canvas.image.size()).paint(painter, root, 0);
    }
    *origin = canvas.origin;
    return canvas.image;
}

} // namespace

QImage ColorGlyph::draw(FT_FaceRec_* face, unsigned glyph, double devicePixelSize, QPointF offset,
                        QRgb foreground, const Outline& outline, QPoint* origin)
{
    if (!face || !FT_HAS_COLOR(face) || !(devicePixelSize > 0) || devicePixelSize > maxDevicePixelSize)
        return {};
    if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
        const double scale = devicePixelSize / face->units_per_EM;
        // Paint graphs and clip boxes are read at one pixel per font unit.
        FT_Set_Pixel_Sizes(face, face->units_per_EM, face->units_per_EM);
        QImage image = paintedGlyph(face, glyph, scale, offset, foreground, outline, origin);
        if (image.isNull())
            image = layeredGlyph(face, glyph, scale, offset, foreground, outline, origin);
        if (!image.isNull())
            return image;
    }
    return bitmapGlyph(face, glyph, devicePixelSize, origin);
}
