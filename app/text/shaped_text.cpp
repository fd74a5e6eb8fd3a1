#include "shaped_text.h"

#include "character_map.h"
#include "emoji_sequence.h"
#include "font_face.h"
#include "font_face_registry.h"
#include "text_style.h"

#include <QTextBoundaryFinder>

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

struct Choice {
    FontFace* face;
    bool embolden;
    // Shaped top to bottom: an upright run of vertical text.
    bool upright = false;
    bool operator==(const Choice&) const = default;
};

// One shaped glyph of a paragraph; cluster is its first UTF-16 index in the paragraph. The advance runs
// along the line; the offset is from the pen, across and along the line as the text is set.
struct RunGlyph {
    Choice choice;
    unsigned id;
    int cluster;
    double advance;
    QPointF offset;
    bool sideways;
};

struct Line {
    int start;
    int end;
    double width;
};

// How much of one paragraph is shaped at first.
constexpr qsizetype firstPart = 1024;
constexpr int maxStackedMarks = 32;

bool followsPrevious(char32_t c)
{
    const auto category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

// Unicode's vertical orientation as far as sample texts need it: the East Asian scripts, their
// punctuation, full-width forms and pictographs stand upright in vertical text; Latin, digits and the
// rest lie sideways.
bool standsUpright(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2460 && c <= 0x24FF) || (c >= 0x25A0 && c <= 0x27BF) ||
           (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE1F) || (c >= 0xFE30 && c <= 0xFE6F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// The features of a horizontal run, or of an upright run of vertical text: there proportional widths
// become proportional heights, and the vertical alternates are asked for by both of their names.
std::vector<hb_feature_t> shapingFeatures(const QList<QByteArray>& settings, bool upright)
{
    std::vector<hb_feature_t> features;
    for (QByteArray setting : settings) {
        if (upright && setting.startsWith("palt"))
            setting.replace(0, 4, "vpal");
        hb_feature_t feature;
        if (hb_feature_from_string(setting.constData(), int(setting.size()), &feature))
            features.push_back(feature);
    }
    if (upright)
        features.push_back({HB_TAG('v', 'r', 't', '2'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    return features;
}

class ParagraphShaper {
public:
    ParagraphShaper(FontFaceRegistry& registry, FontFaceRegistry::Choice primary, int weight,
                    double pixelSize, const Typesetting& typesetting,
                    QList<std::shared_ptr<FontFace>>& keepAlive)
        : m_registry(registry), m_primary(primary), m_weight(weight), m_pixelSize(pixelSize),
          m_spacing(typesetting.letterSpacing * pixelSize), m_vertical(typesetting.vertical),
          m_features(shapingFeatures(typesetting.features, false)),
          m_uprightFeatures(shapingFeatures(typesetting.features, true)), m_keepAlive(keepAlive)
    {}

    double spacing() const { return m_spacing; }

    QList<RunGlyph> shape(const QString& paragraph, QList<double>& advances)
    {
        QList<RunGlyph> glyphs;
        advances.fill(0, paragraph.size());
        Choice current{m_primary.face.get(), m_primary.embolden};
        int runStart = 0;
        // A grapheme (a letter and its marks, an emoji sequence) is drawn from one face, so an emoji
        // sequence reaches the emoji font's shaping whole and becomes its one glyph.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, paragraph);
        for (int i = 0; i < paragraph.size();) {
            int end = int(graphemes.toNextBoundary());
            if (end <= i || end > paragraph.size())
                end = int(paragraph.size());
            const bool pair = paragraph.at(i).isHighSurrogate() && i + 1 < paragraph.size() &&
                              paragraph.at(i + 1).isLowSurrogate();
            const char32_t c = pair ? QChar::surrogateToUcs4(paragraph.at(i), paragraph.at(i + 1))
                                    : char32_t(paragraph.at(i).unicode());
            Choice choice = current;
            // Shaping hides joiners and the like whatever the font has: they stay in the run they are in,
            // so the letters on either side still kern, and no other font is looked up for them. A space
            // keeps the run's face too, except after emoji: a colour font's spaces are as wide as its
            // pictures.
            const bool hidden = !QChar::isSpace(c) && !CharacterMap::isDrawn(c);
            const bool keepsFace =
                followsPrevious(c) || hidden ||
                (QChar::isSpace(c) && !current.face->hasColor() && current.face->hasCharacter(c));
            if (i == 0 || !keepsFace) {
                choice = choose(c, QStringView(paragraph).mid(i, end - i));
                choice.upright = m_vertical && standsUpright(c);
            }
            if (i > 0 && !(choice == current)) {
                shapeRun(paragraph, runStart, i, current, glyphs, advances);
                runStart = i;
            }
            current = choice;
            i = end;
        }
        if (!paragraph.isEmpty())
            shapeRun(paragraph, runStart, int(paragraph.size()), current, glyphs, advances);
        return glyphs;
    }

private:
    Choice choose(char32_t c, QStringView cluster)
    {
        // Emoji presentation asks for a colour face first, unless the text's own face is one that has it.
        if (EmojiSequence::of(cluster) == EmojiSequence::Presentation::emoji &&
            !(m_primary.face->hasColor() && m_primary.face->hasCharacter(c))) {
            FontFaceRegistry::Choice emoji = m_registry.emojiFor(c);
            if (emoji.face) {
                if (!m_keepAlive.contains(emoji.face))
                    m_keepAlive.append(emoji.face);
                return {emoji.face.get(), false};
            }
        }
        if (m_primary.face->hasCharacter(c))
            return {m_primary.face.get(), m_primary.embolden};
        FontFaceRegistry::Choice fallback = m_registry.fallbackFor(c, m_weight, m_pixelSize);
        if (!fallback.face)
            return {m_primary.face.get(), m_primary.embolden};
        if (!m_keepAlive.contains(fallback.face))
            m_keepAlive.append(fallback.face);
        return {fallback.face.get(), fallback.embolden};
    }

    void shapeRun(const QString& paragraph, int start, int end, Choice choice, QList<RunGlyph>& glyphs,
                  QList<double>& advances)
    {
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(paragraph.utf16()),
                            int(paragraph.size()), unsigned(start), end - start);
        hb_buffer_guess_segment_properties(buffer);
        if (choice.upright)
            hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
        const std::vector<hb_feature_t>& features = choice.upright ? m_uprightFeatures : m_features;
        hb_shape(choice.upright ? choice.face->verticalShapingFont() : choice.face->shapingFont(), buffer,
                 features.data(), unsigned(features.size()));
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        // The shaping font answers in 26.6 font units.
        const double scale = m_pixelSize / choice.face->unitsPerEm() / 64.0;
        const double extra =
            choice.embolden ? choice.face->emboldenStrength() * m_pixelSize / choice.face->unitsPerEm() : 0.0;
        const bool sideways = m_vertical && !choice.upright;
        // A sideways run is centred on the column, as its ink lies from the descent to the ascent.
        const double centring = sideways ? (choice.face->ascent() - choice.face->descent()) * m_pixelSize /
                                               choice.face->unitsPerEm() / 2
                                         : 0.0;
        for (unsigned g = 0; g < count; ++g) {
            const hb_position_t along = choice.upright ? -positions[g].y_advance : positions[g].x_advance;
            const double advance = along * scale + (along ? extra + m_spacing : 0.0);
            const int cluster = qBound(0, int(infos[g].cluster), int(paragraph.size()) - 1);
            const QPointF offset(positions[g].x_offset * scale, -positions[g].y_offset * scale);
            glyphs.append({choice, infos[g].codepoint, cluster, advance,
                           sideways ? QPointF(-offset.y() - centring, offset.x()) : offset, sideways});
            advances[cluster] += advance;
        }
        hb_buffer_destroy(buffer);
    }

    FontFaceRegistry& m_registry;
    FontFaceRegistry::Choice m_primary;
    int m_weight;
    double m_pixelSize;
    double m_spacing;
    bool m_vertical;
    std::vector<hb_feature_t> m_features;
    std::vector<hb_feature_t> m_uprightFeatures;
    QList<std::shared_ptr<FontFace>>& m_keepAlive;
};

// Widths of any part of a paragraph, and where its trailing spaces start, each in constant time: breaking a
// line of 100,000 narrow or zero-width characters must not cost the square of their number. Joiners and
// other characters without ink count as spaces there, so spaces between them hang past the line's end too.
class ParagraphMetrics {
public:
    ParagraphMetrics(const QString& paragraph, const QList<double>& advances)
        : m_before(paragraph.size() + 1, 0.0), m_visibleEnd(paragraph.size() + 1, 0)
    {
        bool inked = false;
        for (qsizetype i = 0; i < paragraph.size(); ++i) {
            m_before[i + 1] = m_before[i] + advances[i];
            const QChar c = paragraph.at(i);
            if (c.isHighSurrogate() && i + 1 < paragraph.size() && paragraph.at(i + 1).isLowSurrogate())
                inked = CharacterMap::isDrawn(QChar::surrogateToUcs4(c, paragraph.at(i + 1)));
            else if (!(c.isLowSurrogate() && i > 0 && paragraph.at(i - 1).isHighSurrogate()))
                inked = CharacterMap::isDrawn(c.unicode());
            m_visibleEnd[i + 1] = inked ? int(i + 1) : m_visibleEnd[i];
        }
    }
    double width(int start, int end) const { return m_before[end] - m_before[start]; }
    // The end of [start, end) without its trailing spaces and characters without ink.
    int trimmedEnd(int start, int end) const { return qMax(start, m_visibleEnd[end]); }
    double trimmedWidth(int start, int end) const { return width(start, trimmedEnd(start, end)); }

private:
    QList<double> m_before;
    QList<int> m_visibleEnd;
};

// Greedy breaking at the line-break opportunities; a word wider than the box breaks between graphemes.
QList<Line> breakLines(const QString& paragraph, const QList<double>& advances, double maxWidth)
{
    QList<Line> lines;
    if (paragraph.isEmpty())
        return {{0, 0, 0}};
    const ParagraphMetrics metrics(paragraph, advances);
    constexpr double slack = 1e-6;
    Line line{0, 0, 0};
    auto place = [&](int start, int end) {
        if (line.end > line.start && metrics.trimmedWidth(line.start, end) > maxWidth + slack) {
            line.width = metrics.trimmedWidth(line.start, line.end);
            lines.append(line);
            line = {start, start, 0};
        }
        line.end = end;
    };
    QTextBoundaryFinder words(QTextBoundaryFinder::Line, paragraph);
    std::optional<QTextBoundaryFinder> graphemes;
    int start = 0;
    for (qsizetype end = words.toNextBoundary(); end > 0; end = words.toNextBoundary()) {
        const int segmentEnd = int(end);
        if (metrics.trimmedWidth(start, segmentEnd) > maxWidth + slack) {
            if (!graphemes)
                graphemes.emplace(QTextBoundaryFinder::Grapheme, paragraph);
            graphemes->setPosition(start);
            int from = start;
            for (qsizetype to = graphemes->toNextBoundary(); to > 0 && to <= segmentEnd;
                 to = graphemes->toNextBoundary()) {
                place(from, int(to));
                from = int(to);
            }
        } else {
            place(start, segmentEnd);
        }
        start = segmentEnd;
    }
    line.width = metrics.trimmedWidth(line.start, line.end);
    lines.append(line);
    return lines;
}

// The text as it is laid out. Tabs and other control characters have no glyph in most fonts: they read as
// spaces. Marks stacked on one base beyond a few dozen are left out: they draw over one another, and
// shaping places each mark by searching back over every mark before it.
QString drawableText(const QString& source)
{
    QString text;
    text.reserve(source.size());
    int stackedMarks = 0;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < source.size() && source.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(c, source.at(i + 1)) : char32_t(c.unicode());
        stackedMarks = followsPrevious(code) ? stackedMarks + 1 : 0;
        if (c == QLatin1Char('\r') || stackedMarks > maxStackedMarks) {
            i += pair ? 1 : 0;
            continue;
        }
        if (pair) {
            text += c;
            text += source.at(++i);
        } else {
            text += QChar::category(code) == QChar::Other_Control && c != QLatin1Char('\n') ? QLatin1Char(' ')
                                                                                            : c;
        }
    }
    return text;
}

// Where to cut a paragraph near a length: after a space close before it, else at a character boundary.
qsizetype cutNear(const QString& paragraph, qsizetype length)
{
    for (qsizetype i = length; i > qMax<qsizetype>(0, length - 256); --i) {
        if (paragraph.at(i - 1).isSpace())
            return i;
    }
    return paragraph.at(length).isLowSurrogate() ? length - 1 : length;
}

} // namespace

qsizetype ShapedText::inkedLength(const QString& text, qsizetype inked, qsizetype limit)
{
    qsizetype end = qMin(text.size(), limit);
    if (end < text.size() && end > 0 && text.at(end).isLowSurrogate())
        --end;
    // Every keystroke in a pasted novel counts this far again: ASCII is told apart without a lookup.
    const ushort* units = text.utf16();
    qsizetype found = 0;
    for (qsizetype i = 0; i < end;) {
        const ushort unit = units[i];
        const bool pair = QChar::isHighSurrogate(unit) && i + 1 < end && QChar::isLowSurrogate(units[i + 1]);
        const bool drawn =
            unit < 0x80
                ? unit > 0x20 && unit < 0x7F
                : CharacterMap::isDrawn(pair ? QChar::surrogateToUcs4(unit, units[i + 1]) : char32_t(unit));
        if (drawn && ++found > inked)
            return i;
        i += pair ? 2 : 1;
    }
    return end;
}

ShapedText ShapedText::shape(FontFaceRegistry& registry, const TextStyle& style, const Request& request)
{
    ShapedText shaped;
    FontFaceRegistry::Choice primary = registry.faceFor(style, request.weight, request.pixelSize);
    if (primary.face && !request.coordinates.isEmpty() && !primary.face->axes().isEmpty()) {
        if (std::shared_ptr<FontFace> chosen =
                registry.face(style.filePath, style.faceIndex, request.coordinates))
            primary = {chosen, false};
    }
    if (!primary.face || !(request.pixelSize > 0))
        return shaped;
    shaped.m_faces.append(primary.face);
    shaped.m_pixelSize = request.pixelSize;
    const Typesetting& typesetting = request.typesetting;
    const bool vertical = typesetting.vertical;
    // Lines run along the box's width and stack down its height; columns run down and stack leftwards.
    const double boxWidth = request.maxSize.width() >= 0 ? request.maxSize.width() : 0.0;
    const double boxHeight = request.maxSize.height() >= 0 ? request.maxSize.height() : 0.0;
    const double maxLength = vertical ? boxHeight : boxWidth;
    const double maxDepth = vertical ? boxWidth : boxHeight;
    const double lineHeight = typesetting.lineHeight;
    ParagraphShaper shaper(registry, primary, request.weight, request.pixelSize, typesetting, shaped.m_faces);

    struct LaidLine {
        QList<RunGlyph> glyphs;
        double width;
        double ascent;
        double descent;
    };
    QList<LaidLine> laid;
    double naturalLength = 0;
    double depth = 0;
    const QString text = drawableText(request.text);
    const auto useMetrics = [&](LaidLine& out, const FontFace* face) {
        const double scale = request.pixelSize / face->unitsPerEm();
        out.ascent = qMax(out.ascent, face->ascent() * scale);
        out.descent = qMax(out.descent, face->descent() * scale);
    };
    // The spacing after a line's last letter is not part of it.
    const auto withoutTrailingSpacing = [&](double width) {
        return width > 0 ? qMax(0.0, width - shaper.spacing()) : width;
    };
    // Lays out one paragraph (or the first part of one) into lines, and gives its natural width.
    const auto layOut = [&](const QString& paragraph, QList<LaidLine>& out) {
        QList<double> advances;
        const QList<RunGlyph> glyphs = shaper.shape(paragraph, advances);
        const QList<Line> lines = breakLines(paragraph, advances, maxLength);
        for (const Line& line : lines)
            out.append({{}, withoutTrailingSpacing(line.width), 0, 0});
        for (const RunGlyph& glyph : glyphs) {
            const auto after =
                std::upper_bound(lines.begin(), lines.end(), glyph.cluster,
                                 [](int cluster, const Line& line) { return cluster < line.start; });
            LaidLine& line = out[qMax<qsizetype>(0, (after - lines.begin()) - 1)];
            line.glyphs.append(glyph);
            useMetrics(line, glyph.choice.face);
        }
        for (LaidLine& line : out) {
            if (line.glyphs.isEmpty())
                useMetrics(line, primary.face.get());
        }
        return withoutTrailingSpacing(
            ParagraphMetrics(paragraph, advances).trimmedWidth(0, int(paragraph.size())));
    };
    const auto pitchOf = [&](const LaidLine& line) { return (line.ascent + line.descent) * lineHeight; };
    const auto depthOf = [&](const QList<LaidLine>& lines, qsizetype count) {
        double total = 0;
        for (qsizetype i = 0; i < count; ++i)
            total += pitchOf(lines[i]);
        return total;
    };

    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        // Paragraphs wholly below the box are cut anyway; a pasted novel costs no more than a screenful.
        if (depth > maxDepth)
            break;
        // A long paragraph is laid out from a first part that grows until its lines overflow the box (the
        // last line of a part may lack its end, so the lines before it must overflow), and never beyond a
        // fixed number of characters that leave ink.
        QList<LaidLine> lines;
        const qsizetype limit = inkedLength(paragraph, maxInkedCharacters, maxCharacters);
        qsizetype length = qMin(limit, firstPart);
        for (;;) {
            lines.clear();
            const bool whole = length >= paragraph.size();
            const QString part = whole ? paragraph : paragraph.left(cutNear(paragraph, length));
            const double partLength = layOut(part, lines);
            naturalLength = qMax(naturalLength, partLength);
            if (whole)
                break;
            if (depth + depthOf(lines, lines.size() - 1) > maxDepth || length >= limit)
                break;
            length = qMin(limit, length * 4);
        }
        depth += depthOf(lines, lines.size());
        laid.append(lines);
    }

    // A block that had to wrap spans the whole box; otherwise it is as long as its longest line.
    const double length = qMin(maxLength, naturalLength);
    const double alignment = request.alignment & Qt::AlignHCenter ? 0.5
                             : request.alignment & Qt::AlignRight ? 1.0
                                                                  : 0.0;
    // Lines that show, and how deep the block is.
    qsizetype shown = 0;
    double top = 0;
    for (const LaidLine& line : std::as_const(laid)) {
        if (top >= maxDepth && top > 0) {
            shaped.m_cut = true;
            break;
        }
        top += pitchOf(line);
        ++shown;
    }
    if (top > maxDepth) {
        shaped.m_cut = true;
        top = maxDepth;
    }
    double lineTop = 0;
    for (qsizetype i = 0; i < shown; ++i) {
        const LaidLine& line = laid.at(i);
        // Half the extra room of a taller line lies above it and half below, as on the web.
        const double pitch = pitchOf(line);
        const double leading = (pitch - (line.ascent + line.descent)) / 2;
        double pen = (length - line.width) * alignment;
        // Across the line: the baseline, or the middle of a column counted from the block's right edge.
        const double across = vertical ? top - (lineTop + pitch / 2) : lineTop + leading + line.ascent;
        for (const RunGlyph& glyph : line.glyphs) {
            const QPointF origin = vertical ? QPointF(across, pen) : QPointF(pen, across);
            shaped.m_glyphs.append(
                {glyph.choice.face, glyph.id, glyph.choice.embolden, origin + glyph.offset, glyph.sideways});
            pen += glyph.advance;
        }
        lineTop += pitch;
    }
    shaped.m_size = vertical ? QSizeF(top, length) : QSizeF(length, top);
    return shaped;
}
