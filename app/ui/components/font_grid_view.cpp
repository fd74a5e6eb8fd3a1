#include "font_grid_view.h"

#include "ui/app_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

// Draws one card and answers what lies under a point of it.
class FontGridView::CardPainter {
public:
    static constexpr int headerHeight = 30;

    static QRectF pictureRect(const QRectF& cell, const QImage& background)
    {
        const double height = background.isNull() ? cell.width() / 2.0
                                                  : cell.width() * background.height() / background.width();
        return QRectF(cell.left(), cell.top() + headerHeight, cell.width(), height);
    }
    static QRectF checkRect(const QRectF& cell) { return QRectF(cell.left() + 4, cell.top() + 5, 20, 20); }
    static QRectF heartRect(const QRectF& cell) { return QRectF(cell.right() - 26, cell.top() + 5, 20, 20); }

    static QFont textFont(const PreviewTextConfig& text, double cardWidth)
    {
        QFont font;
        font.setPixelSize(std::max(1, int(std::lround(cardWidth * text.fontSizeRatio()))));
        font.setWeight(QFont::Weight(text.fontWeight()));
        return font;
    }

    static QRectF textRect(const QRectF& picture, const PreviewTextConfig& text, double cardWidth)
    {
        const QFontMetricsF metrics(textFont(text, cardWidth));
        QSizeF block = metrics.boundingRect(QRectF(0, 0, picture.width(), 1e6),
                                            Qt::AlignHCenter | Qt::TextWordWrap, text.text())
                           .size();
        block = block.boundedTo(picture.size());
        return QRectF(picture.left() + text.position().x() * (picture.width() - block.width()),
                      picture.top() + text.position().y() * (picture.height() - block.height()), block.width(),
                      block.height());
    }

    void paint(QPainter& p, const QRectF& cell, const QString& family, const FontGridView::Values& v) const
    {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF check = checkRect(cell);
        const bool selected = v.selected.contains(family);
        p.setPen(QPen(selected ? AppTheme::primary() : AppTheme::onSurfaceVariant(), 2));
        p.setBrush(selected ? AppTheme::primary() : Qt::transparent);
        p.drawRoundedRect(check.adjusted(2, 2, -2, -2), 2, 2);
        QFont nameFont;
        nameFont.setPixelSize(14);
        nameFont.setBold(true);
        p.setFont(nameFont);
        p.setPen(AppTheme::onSurface());
        const QRectF nameRect(check.right() + 4, cell.top(), heartRect(cell).left() - check.right() - 8, headerHeight);
        p.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(nameFont).elidedText(family, Qt::ElideRight, int(nameRect.width())));
        const bool favorite = v.favorites.contains(family);
        const QRectF heart = heartRect(cell);
        p.setPen(QPen(favorite ? QColor(0xFFE53935) : AppTheme::outline(), 1.5));
        p.setBrush(favorite ? QColor(0xFFE53935) : Qt::transparent);
        p.drawEllipse(heart.adjusted(4, 4, -4, -4));

        const QRectF picture = pictureRect(cell, v.background);
        QPainterPath clip;
        clip.addRoundedRect(picture.intersected(cell), 12, 12);
        p.setClipPath(clip);
        p.fillRect(picture, Qt::white);
        if (!v.background.isNull())
            p.drawImage(picture, v.background);
        for (const PreviewTextConfig& text : v.previewTexts) {
            const QRectF block = textRect(picture, text, v.cardWidth);
            QPainterPath path;
            const QFont font = textFont(text, v.cardWidth);
            const QFontMetricsF metrics(font);
            double y = block.top() + metrics.ascent();
            for (const QString& line : text.text().split(QLatin1Char('\n'))) {
                path.addText(block.center().x() - metrics.horizontalAdvance(line) / 2, y, font, line);
                y += metrics.lineSpacing();
            }
            if (text.outlineWidth() > 0)
                p.strokePath(path, QPen(QColor::fromRgba(text.outlineColor()), text.outlineWidth(), Qt::SolidLine,
                                        Qt::FlatCap, Qt::SvgMiterJoin));
            p.fillPath(path, QColor::fromRgba(text.fontColor()));
        }
        p.restore();
    }
};

FontGridView::FontGridView(QWidget* parent) : QAbstractScrollArea(parent), m_cards(std::make_unique<CardPainter>())
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    viewport()->setAutoFillBackground(false);
}

FontGridView::~FontGridView() = default;

FontGridView::Layout FontGridView::layoutFor(int viewportWidth, int count, double cardWidth, double aspectRatio,
                                             int rightInset)
{
    Layout layout;
    const double usable = std::max(1.0, double(viewportWidth - inset - rightInset));
    // As many columns as fit when no cell is wider than the card width.
    layout.columns = std::max(1, int(std::ceil(usable / (cardWidth + spacing))));
    layout.cellWidth = (usable - spacing * (layout.columns - 1)) / layout.columns;
    layout.cellHeight = layout.cellWidth / (aspectRatio > 0 ? aspectRatio : 1.5);
    const int rows = (count + layout.columns - 1) / layout.columns;
    layout.contentHeight =
        rows == 0 ? 0 : int(std::ceil(2 * inset + rows * layout.cellHeight + (rows - 1) * spacing));
    return layout;
}

void FontGridView::setValues(Values values)
{
    m_values = std::move(values);
    relayout();
    viewport()->update();
}

void FontGridView::relayout()
{
    m_layout = layoutFor(viewport()->width(), int(m_values.families.size()), m_values.cardWidth,
                         m_values.cellAspectRatio, m_values.rightInset);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, m_layout.contentHeight - viewport()->height()));
    reportVisibleFamilies();
}

QRect FontGridView::cellRect(int index) const
{
    const int row = index / m_layout.columns;
    const int column = index % m_layout.columns;
    const double x = inset + column * (m_layout.cellWidth + spacing);
    const double y = inset + row * (m_layout.cellHeight + spacing) - verticalScrollBar()->value();
    return QRectF(x, y, m_layout.cellWidth, m_layout.cellHeight).toAlignedRect();
}

QList<int> FontGridView::visibleIndexes() const
{
    QList<int> indexes;
    const int count = int(m_values.families.size());
    if (count == 0 || m_layout.cellHeight <= 0)
        return indexes;
    const double rowPitch = m_layout.cellHeight + spacing;
    const int top = verticalScrollBar()->value();
    const int firstRow = std::max(0, int((top - inset) / rowPitch));
    const int lastRow = int((top + viewport()->height() - inset) / rowPitch);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < m_layout.columns; ++column) {
            const int index = row * m_layout.columns + column;
            if (index >= count)
                return indexes;
            indexes.append(index);
        }
    }
    return indexes;
}

bool FontGridView::hasCard(int index) const
{
    if (index < 0 || index >= m_values.families.size())
        return false;
    return !m_values.isCompareMode || m_values.selected.contains(m_values.families[index]);
}

void FontGridView::reportVisibleFamilies()
{
    QStringList visible;
    for (int index : visibleIndexes()) {
        if (hasCard(index))
            visible.append(m_values.families[index]);
    }
    if (visible != m_lastVisible) {
        m_lastVisible = visible;
        emit visibleFamiliesChanged(visible);
    }
}

void FontGridView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    for (int index : visibleIndexes()) {
        if (!hasCard(index))
            continue;
        const QRect cell = cellRect(index);
        if (!cell.intersects(event->rect()))
            continue;
        painter.save();
        painter.setClipRect(cell);
        m_cards->paint(painter, cell, m_values.families[index], m_values);
        painter.restore();
    }
}

void FontGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void FontGridView::scrollContentsBy(int, int)
{
    reportVisibleFamilies();
    viewport()->update();
}

int FontGridView::indexAt(QPoint point) const
{
    for (int index : visibleIndexes()) {
        if (cellRect(index).contains(point))
            return hasCard(index) ? index : -1;
    }
    return -1;
}

void FontGridView::mousePressEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position().toPoint());
    if (index < 0 || event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const QRectF cell = cellRect(index);
    const QString family = m_values.families[index];
    const QPointF point = event->position();
    if (CardPainter::checkRect(cell).contains(point)) {
        emit selectionChanged(family, !m_values.selected.contains(family));
        return;
    }
    if (CardPainter::heartRect(cell).contains(point)) {
        emit favoriteToggled(family);
        return;
    }
    const QRectF picture = CardPainter::pictureRect(cell, m_values.background);
    // The later text lies on top, so it takes the press.
    for (int i = int(m_values.previewTexts.size()) - 1; i >= 0; --i) {
        if (CardPainter::textRect(picture, m_values.previewTexts[i], m_values.cardWidth).contains(point)) {
            m_dragText = i;
            m_dragCell = index;
            return;
        }
    }
}

void FontGridView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragText < 0)
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QRectF picture = CardPainter::pictureRect(cellRect(m_dragCell), m_values.background);
    const QPointF point = event->position() - picture.topLeft();
    emit textPositionChanged(m_dragText, QPointF(std::clamp(point.x() / picture.width(), 0.0, 1.0),
                                                 std::clamp(point.y() / picture.height(), 0.0, 1.0)));
}

void FontGridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragText < 0)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    m_dragText = -1;
    m_dragCell = -1;
}
