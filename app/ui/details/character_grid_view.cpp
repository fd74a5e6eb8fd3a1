#include "character_grid_view.h"

#include "text/outlined_text.h"
#include "ui/app_theme.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace {
QString codePoint(char32_t character)
{
    return QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
}
} // namespace

CharacterGridView::CharacterGridView(QWidget* parent)
    : QAbstractScrollArea(parent), m_glyphs(std::make_unique<OutlinedText>(48 << 20))
{
    setObjectName(QStringLiteral("characterGrid"));
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(cellHeight / 2);
}

CharacterGridView::~CharacterGridView() = default;

void CharacterGridView::setValues(const TextStyle& style, const CharacterMap& characters)
{
    m_style = style;
    m_characters = characters;
    m_glyphs->clearLayers();
    relayout();
    viewport()->update();
}

int CharacterGridView::columns() const
{
    return qMax(1, viewport()->width() / cellWidth);
}

void CharacterGridView::relayout()
{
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
    if (point.x() < 0 || point.x() >= columns() * cellWidth)
        return -1;
    const qint64 row = (qint64(point.y()) + verticalScrollBar()->value()) / cellHeight;
    const qsizetype index = qsizetype(row * columns() + point.x() / cellWidth);
    return point.y() >= 0 && index < m_characters.size() ? index : -1;
}

std::pair<qsizetype, qsizetype> CharacterGridView::visibleRange() const
{
    const qint64 top = verticalScrollBar()->value();
    const qsizetype first = qsizetype(top / cellHeight) * columns();
    const qsizetype last = qsizetype((top + viewport()->height() + cellHeight - 1) / cellHeight) * columns();
    return {qMin(first, m_characters.size()), qMin(last, m_characters.size())};
}

void CharacterGridView::scrollToIndex(qsizetype index)
{
    verticalScrollBar()->setValue(int(qint64(index / columns()) * cellHeight));
}

void CharacterGridView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const qreal ratio = devicePixelRatioF();
    QFont labelFont = font();
    labelFont.setPixelSize(10);
    painter.setFont(labelFont);
    const auto [first, last] = visibleRange();
    for (qsizetype index = first; index < last; ++index) {
        const QRect cell = cellRect(index);
        if (!cell.intersects(event->rect()))
            continue;
        painter.setPen(AppTheme::outlineVariant());
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        const char32_t character = m_characters.at(index);
        const QRect glyphBox(cell.left() + 2, cell.top() + 4, cell.width() - 4, cellHeight - 22);
        const auto layer =
            m_glyphs->layer({m_style, QString::fromUcs4(&character, 1), double(glyphSize), 400, 0xFF000000, 0,
                             0xFF000000, QSizeF(glyphBox.size()), Qt::AlignHCenter, ratio});
        if (!layer->image.isNull()) {
            const QPointF at(glyphBox.left() + (glyphBox.width() - layer->blockSize.width()) / 2,
                             glyphBox.top() + (glyphBox.height() - layer->blockSize.height()) / 2);
            painter.drawImage(at + layer->offset, layer->image);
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
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
