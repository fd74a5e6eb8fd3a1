#include "flat_outline.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

double cross(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double length(QPointF v)
{
    return std::sqrt(v.x() * v.x() + v.y() * v.y());
}

// Directions closer than this (the sine of the angle between them) meet without a corner: TrueType's
// implied points and smooth points in CFF outlines, give or take rounding.
constexpr double smoothSine = 0.01;

bool runsOn(QPointF in, QPointF out)
{
    const double lengths = length(in) * length(out);
    return lengths > 0 && QPointF::dotProduct(in, out) > 0 && std::abs(cross(in, out)) < smoothSine * lengths;
}

QPointF firstNonZero(std::initializer_list<QPointF> candidates)
{
    for (QPointF v : candidates) {
        if (!v.isNull())
            return v;
    }
    return {};
}

} // namespace

FlatOutline::FlatOutline(const QPainterPath& path, Use use) : m_fillRule(path.fillRule())
{
    const int count = path.elementCount();
    m_points.reserve(size_t(count) * 2);
    m_turns.reserve(size_t(count) * 2);
    QPointF last;
    // The element's direction at its start, for the point it leaves from.
    const auto leave = [&](QPointF leaving) {
        Turn& turn = m_turns.back();
        turn.leaving = leaving;
        turn.smooth = runsOn(turn.arriving, leaving);
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isCurveTo() && i + 2 < count) {
            const QPointF p1 = e, p2 = path.elementAt(i + 1), p3 = path.elementAt(i + 2);
            leave(firstNonZero({p1 - last, p2 - last, p3 - last}));
            addCubic(last, p1, p2, p3, use);
            m_turns.back() = {firstNonZero({p3 - p2, p3 - p1, p3 - last}), {}, false};
            last = p3;
            i += 2;
            continue;
        }
        if (e.isMoveTo()) {
            endContour();
            add(e, false);
        } else {
            leave(QPointF(e) - last);
            add(e, false);
            m_turns.back().arriving = QPointF(e) - last;
        }
        last = e;
    }
    endContour();
}

void FlatOutline::add(QPointF point, bool smooth)
{
    m_points.push_back(point);
    m_turns.push_back({{}, {}, smooth});
}

void FlatOutline::addCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, Use use)
{
    struct Cubic {
        QPointF p0, p1, p2, p3;
    };
    // For a fill, as QPainter measures flatness (FreeType's own splitting of cubics differs by up to a sixth
    // of a pixel on a small glyph's round top).
    const auto flat = [use](const Cubic& c) {
        const QPointF chord = c.p3 - c.p0;
        const auto offChord = [&](QPointF p) {
            const QPointF d = c.p0 - p;
            return std::abs(chord.x() * d.y() - chord.y() * d.x());
        };
        if (use == Use::stroke) {
            constexpr double most = 1.0 / 40;
            const double chordSquared = chord.x() * chord.x() + chord.y() * chord.y();
            if (chordSquared < most * most)
                return length(c.p1 - c.p0) < most && length(c.p2 - c.p0) < most;
            const double limit = most * most * chordSquared;
            const double off1 = offChord(c.p1), off2 = offChord(c.p2);
            return off1 * off1 < limit && off2 * off2 < limit;
        }
        constexpr double flatness = 0.25;
        const double along = std::abs(chord.x()) + std::abs(chord.y());
        if (along > 1)
            return offChord(c.p1) + offChord(c.p2) < flatness * along;
        const QPointF d1 = c.p0 - c.p1;
        const QPointF d2 = c.p0 - c.p2;
        return std::abs(d1.x()) + std::abs(d1.y()) + std::abs(d2.x()) + std::abs(d2.y()) < flatness;
    };
    constexpr int deepest = 9;
    std::array<Cubic, deepest + 1> stack;
    std::array<int, deepest + 1> depthLeft;
    stack[0] = {p0, p1, p2, p3};
    depthLeft[0] = deepest;
    int top = 0;
    while (top >= 0) {
        const Cubic& c = stack[top];
        if (depthLeft[top] == 0 || flat(c)) {
            add(c.p3, true);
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

void FlatOutline::endContour()
{
    const size_t begin = m_contourEnds.empty() ? 0 : m_contourEnds.back();
    if (m_points.size() <= begin)
        return;
    // A closed contour's first point is also its last, where the closing element arrives.
    if (m_turns.size() == m_points.size() && m_points.size() - begin > 1 &&
        m_points.back() == m_points[begin]) {
        Turn& first = m_turns[begin];
        first.arriving = m_turns.back().arriving;
        first.smooth = runsOn(first.arriving, first.leaving);
    }
    m_contourEnds.push_back(m_points.size());
}

// One side of a closed contour's stroke: each line moved half the width to its side, (x, y) -> (y, -x) as
// Qt's stroker moves it, and joined to the next as Qt joins lines with SvgMiterJoin and a miter limit of 4.
void FlatOutline::strokeSide(const std::vector<QPointF>& vertices, const std::vector<Turn>& turns,
                             double half, std::vector<QPointF>& out)
{
    const size_t n = vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const QPointF v = vertices[i];
        // Where elements meet, the lines leave and arrive in the elements' own directions, as Qt's stroker
        // moves a curve's ends along the curve's normals: corners are mitred as Qt mitres them.
        const QPointF arriving =
            turns[i].arriving.isNull() ? v - vertices[(i + n - 1) % n] : turns[i].arriving;
        const QPointF leaving = turns[i].leaving.isNull() ? vertices[(i + 1) % n] - v : turns[i].leaving;
        const QPointF u1 = arriving / length(arriving);
        const QPointF u2 = leaving / length(leaving);
        const QPointF n1(u1.y() * half, -u1.x() * half);
        const QPointF n2(u2.y() * half, -u2.x() * half);
        const QPointF lineEnd = v + n1;
        const QPointF nextStart = v + n2;
        const double dot = std::clamp(QPointF::dotProduct(u1, u2), -1.0, 1.0);
        if (std::abs(lineEnd.x() - nextStart.x()) + std::abs(lineEnd.y() - nextStart.y()) < 1e-9) {
            out.push_back(nextStart);
            continue;
        }
        if (turns[i].smooth && dot > 0) {
            // Within a curve the moved curve runs half the width out along the normal. Past a curve tighter
            // than half the width, the inner side's points cross over and fold its edge, as Qt's moved curve
            // folds.
            const QPointF across = n1 + n2;
            out.push_back(v + across * (half / length(across)));
            continue;
        }
        if (cross(u1, u2) > 0) {
            // The outer side of a corner: a miter, or a bevel once it would reach farther than twice the
            // width.
            if (dot < -7.0 / 8)
                out.insert(out.end(), {lineEnd, nextStart});
            else
                out.push_back(v + (n1 + n2) / (1 + dot));
            continue;
        }
        // The inner side of a corner, or a turn right back: through the contour's point, as Qt joins them.
        out.insert(out.end(), {lineEnd, v, nextStart});
    }
}

std::optional<FlatOutline> FlatOutline::stroke(double width) const
{
    // The width is held in single precision, as the sample text's settings store it.
    const double half = double(float(width)) / 2;
    FlatOutline stroke;
    stroke.m_points.reserve(m_points.size() * 3);
    std::vector<QPointF> vertices;
    std::vector<Turn> turns;
    size_t begin = 0;
    for (const size_t end : m_contourEnds) {
        vertices.clear();
        turns.clear();
        for (size_t i = begin; i < end; ++i) {
            // Qt's stroker passes over lines of no length: the point is left the way the next line leaves.
            if (!vertices.empty() && vertices.back() == m_points[i]) {
                turns.back().leaving = m_turns[i].leaving;
                turns.back().smooth = turns.back().smooth && m_turns[i].smooth;
                continue;
            }
            vertices.push_back(m_points[i]);
            turns.push_back(m_turns[i]);
        }
        const bool closed = m_points[end - 1] == m_points[begin];
        begin = end;
        if (!closed && vertices.size() > 1)
            return std::nullopt;
        if (vertices.size() > 1 && vertices.back() == vertices.front()) {
            vertices.pop_back();
            turns.pop_back();
        }
        if (vertices.size() < 2)
            continue;
        for (const bool backwards : {false, true}) {
            if (backwards) {
                std::reverse(vertices.begin() + 1, vertices.end());
                std::reverse(turns.begin() + 1, turns.end());
                for (Turn& turn : turns)
                    turn = {-turn.leaving, -turn.arriving, turn.smooth};
            }
            strokeSide(vertices, turns, half, stroke.m_points);
            stroke.endContour();
        }
    }
    return stroke;
}

QRectF FlatOutline::bounds() const
{
    if (m_points.empty())
        return {};
    double left = m_points.front().x(), right = left;
    double top = m_points.front().y(), bottom = top;
    for (const QPointF p : m_points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPainterPath FlatOutline::toPath() const
{
    QPainterPath path;
    path.setFillRule(m_fillRule);
    size_t begin = 0;
    for (const size_t end : m_contourEnds) {
        path.moveTo(m_points[begin]);
        for (size_t i = begin + 1; i < end; ++i)
            path.lineTo(m_points[i]);
        path.closeSubpath();
        begin = end;
    }
    return path;
}
