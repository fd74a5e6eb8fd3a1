/*
 * Draws a font's characters as a grid without a widget per cell: positions follow from the index,
 * the column count and the scroll bar's value. setValues() stores the input and drops what no
 * longer applies; the face is opened later, by the first glyph() call from a paint. glyph()
 * rasterises on a cache miss, and paintEvent() asks it only for cells that touch the exposed area.
 * The column count depends on the viewport's width, so a resize has to run relayout() to correct
 * the scroll range.
 */
#include "character_grid_view.h"

#include "text/font_face.h"
#include "text/font_face_registry.h"
#include "ui/app_theme.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <cmath>

namespace {

// Four digits are a minimum, not a limit: 0x41 gives U+0041 and 0x1F600 gives U+1F600.
QString codePoint(char32_t character)
{
    return QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
}

// About twenty screens of CJK glyphs: scrolling back a little costs nothing, a whole CJK font is not kept.
constexpr qsizetype maxGlyphBytes = 16 << 20;

} // namespace

CharacterGridView::CharacterGridView(QWidget* parent)
    : QAbstractScrollArea(parent), m_faces(std::make_unique<FontFaceRegistry>()), m_glyphs(maxGlyphBytes)
{
    setObjectName(QStringLiteral("characterGrid"));
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(cellHeight / 2);
    AppTheme::flattenScrollBars(*this);
}

CharacterGridView::~CharacterGridView() = default;

void CharacterGridView::setValues(const TextStyle& style, const CharacterMap& characters,
                                  const QList<double>& coordinates)
{
    // Compared before the members are overwritten below. A change of the character list alone
    // keeps the face and the drawn glyphs, since neither depends on it.
    if (style != m_style || coordinates != m_coordinates) {
        m_face.reset();
        // Lets glyph() try to open a face again, also after an earlier attempt that found none.
        m_faceOpened = false;
        m_glyphs.clear();
    }
    if (style.filePath != m_style.filePath || style.faceIndex != m_style.faceIndex)
        m_faces->clear();
    m_style = style;
    m_characters = characters;
    m_coordinates = coordinates;
    relayout();
    viewport()->update();
}

// A viewport 200 wide holds 3 columns and leaves 8 pixels unused at the right. The minimum of 1
// keeps the divisions by columns() valid in a viewport narrower than a cell.
int CharacterGridView::columns() const
{
    return qMax(1, viewport()->width() / cellWidth);
}

void CharacterGridView::relayout()
{
    // Rounded up so that a partly filled last row counts: 10 characters in 3 columns make 4 rows,
    // 304 pixels high. In a viewport 200 high the scroll range is then 0 to 104; an empty map
    // gives 0 to 0.
    const qsizetype rows = (m_characters.size() + columns() - 1) / columns();
    // A scroll bar's range is an int: even every Unicode character fits at this cell height.
    const qint64 content = qint64(rows) * cellHeight;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, int(qMax<qint64>(0, content - viewport()->height())));
}

QRect CharacterGridView::cellRect(qsizetype index) const
{
    const int column = int(index % columns());
    const qint64 row = index / columns();
    return QRect(column * cellWidth, int(row * cellHeight - verticalScrollBar()->value()), cellWidth,
                 cellHeight);
}

qsizetype CharacterGridView::indexAt(QPoint point) const
{
    // The strip right of the last column belongs to no cell. Without this test, x = 195 with 3
    // columns would give column 3, which is the first cell of the next row.
    if (point.x() < 0 || point.x() >= columns() * cellWidth)
        return -1;
    const qint64 row = (qint64(point.y()) + verticalScrollBar()->value()) / cellHeight;
    const qsizetype index = qsizetype(row * columns() + point.x() / cellWidth);
    return point.y() >= 0 && index < m_characters.size() ? index : -1;
}

// The first row is rounded down and the end rounded up, so rows cut by an edge are included.
// Scrolled to 100 in a viewport 200 high, with 3 columns, rows 1 to 3 show and the range is 3 to
// 12, if the map has that many.
std::pair<qsizetype, qsizetype> CharacterGridView::visibleRange() const
{
    const qint64 top = verticalScrollBar()->value();
    const qsizetype first = qsizetype(top / cellHeight) * columns();
    const qsizetype last = qsizetype((top + viewport()->height() + cellHeight - 1) / cellHeight) * columns();
    return {qMin(first, m_characters.size()), qMin(last, m_characters.size())};
}

void CharacterGridView::scrollToIndex(qsizetype index)
{
    // The scroll bar clamps the value, so a row near the end lands lower than the top of the
    // viewport.
    verticalScrollBar()->setValue(int(qint64(index / columns()) * cellHeight));
}

void CharacterGridView::scrollContentsBy(int dx, int dy)
{
    // The rows already drawn move; only the rows that come into view are painted.
    viewport()->scroll(dx, dy);
}

// Returns the drawn glyph from the cache, making it first if needed, or null when no face could be
// opened. The cache owns the result and a later insert may evict it, so use the pointer before the
// next call and do not store it.
const CharacterGridView::Glyph* CharacterGridView::glyph(char32_t character, qreal devicePixelRatio)
{
    // Images are rasterised in device pixels, so those made for another screen scale cannot be
    // reused.
    if (devicePixelRatio != m_glyphRatio) {
        m_glyphs.clear();
        m_glyphRatio = devicePixelRatio;
    }
    if (!m_faceOpened) {
        // Set before the attempt, so a face that fails to open is not tried again for every cell
        // painted.
        m_faceOpened = true;
        if (!m_coordinates.isEmpty())
            m_face = m_faces->face(m_style.filePath, m_style.faceIndex, m_coordinates);
        // Reached without coordinates, and also when the instance they describe gave no face.
        if (!m_face)
            m_face = m_faces->faceFor(m_style, 400, glyphSize).face;
    }
    if (!m_face)
        return nullptr;
    if (const Glyph* cached = m_glyphs.object(character))
        return cached;
    auto drawn = std::make_unique<Glyph>();
    const unsigned id = m_face->glyphIndex(character);
    // A colour font's characters in their own colours; the text's colour where the font leaves it open.
    QImage color = m_face->hasColor() ? m_face->colorImage(id, glyphSize * devicePixelRatio, {}, 0xFF000000,
                                                           0, &drawn->origin)
                                      : QImage();
    QImage mask =
        color.isNull() ? m_face->glyphImage(id, glyphSize * devicePixelRatio, &drawn->origin) : QImage();
    if (!color.isNull()) {
        drawn->image = std::move(color);
        drawn->image.setDevicePixelRatio(devicePixelRatio);
    } else if (!mask.isNull()) {
        // Converted once here rather than by every paint: Alpha8 becomes black of that coverage.
        drawn->image = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        drawn->image.setDevicePixelRatio(devicePixelRatio);
    }
    // The fixed part gives glyphs without ink a cost too. They are cached with a null image, which
    // saves looking for their outline at every paint.
    const qsizetype cost = 64 + drawn->image.sizeInBytes();
    const Glyph* kept = drawn.get();
    m_glyphs.insert(character, drawn.release(), cost);
    return kept;
}

void CharacterGridView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const qreal ratio = devicePixelRatioF();
    QFont labelFont = font();
    labelFont.setPixelSize(10);
    painter.setFont(labelFont);
    const QRect exposed = event->rect();
    const qint64 top = verticalScrollBar()->value();
    const qsizetype firstRow = qsizetype((top + qMax(0, exposed.top())) / cellHeight);
    // bottom() is the last exposed pixel row, not one past it, so this row is included and the end
    // index below starts from lastRow + 1.
    const qsizetype lastRow = qsizetype((top + qMax(0, exposed.bottom())) / cellHeight);
    const qsizetype first = qMin(firstRow * columns(), m_characters.size());
    const qsizetype last = qMin((lastRow + 1) * columns(), m_characters.size());
    for (qsizetype index = first; index < last; ++index) {
        const QRect cell = cellRect(index);
        if (!cell.intersects(exposed))
            continue;
        painter.setPen(AppTheme::outlineVariant());
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size; the
        // adjustment keeps the outline inside its own cell.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        const char32_t character = m_characters.at(index);
        const Glyph* drawn = glyph(character, ratio);
        if (drawn && !drawn->image.isNull()) {
            // The ink is centred across the cell; every glyph stands on one baseline, a line's height
            // centred in the glyph box.
            const QRect box(cell.left() + 2, cell.top() + 4, cell.width() - 4, cellHeight - 22);
            const double scale = glyphSize / m_face->unitsPerEm();
            const double line = (m_face->ascent() + m_face->descent()) * scale;
            const double baseline = box.top() + (box.height() - line) / 2 + m_face->ascent() * scale;
            const double x = box.left() + (box.width() - drawn->image.width() / ratio) / 2;
            // The origin is in device pixels, so it is added after scaling the baseline. Rounding
            // there and dividing back puts the image on whole device pixels, which keeps it sharp:
            // at ratio 1.5, 10.4 becomes 15.6, then 16, then about 10.67.
            const double y = std::round(baseline * ratio + drawn->origin.y()) / ratio;
            painter.drawImage(QPointF(std::round(x * ratio) / ratio, y), drawn->image);
        }
        painter.setPen(AppTheme::onSurfaceVariant());
        painter.drawText(QRect(cell.left(), cell.bottom() - 16, cell.width(), 14), Qt::AlignCenter,
                         codePoint(character));
    }
}

void CharacterGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

bool CharacterGridView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const qsizetype index = indexAt(help->pos());
        if (index >= 0) {
            const char32_t character = m_characters.at(index);
            QToolTip::showText(help->globalPos(),
                               QString::fromUcs4(&character, 1) + QLatin1Char(' ') + codePoint(character),
                               viewport());
        } else {
            QToolTip::hideText();
        }
        // Handled in both cases, so the base class does not process the tooltip request as well.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
