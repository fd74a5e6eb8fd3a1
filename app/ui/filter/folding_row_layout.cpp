/*
 * Places a row of controls and folds it onto more rows when it is too wide. arrange() does the
 * width-dependent work in three steps: entries become groups, groups fill rows by their narrowest
 * width, then each row is measured and, if asked, placed. heightForWidth() only measures and
 * setGeometry() places, so the height promised and the height used come from the same sums.
 * sizeHint() describes the single unfolded row, minimumSize() the widest group. Hidden controls
 * are skipped in these sums, gap included.
 */
#include "folding_row_layout.h"

#include <QWidget>

#include <algorithm>
#include <utility>

namespace {
struct Group {
    qsizetype first;
    qsizetype last; // one past
    int width;      // without the spacing before it
    int narrowest;  // the same, each control at its minimum width
    int spacing;
};

// The smaller of the two, so that what a control can give, its hint minus this, is never negative
// even when its minimum exceeds its hint.
int narrowestWidth(const QLayoutItem* item)
{
    return std::min(item->minimumSize().width(), item->sizeHint().width());
}
} // namespace

FoldingRowLayout::FoldingRowLayout(QWidget* parent) : QLayout(parent) {}

FoldingRowLayout::~FoldingRowLayout()
{
    // The layout owns the items but not the widgets inside them, which go with their parent.
    // takeAt() ends the loop with null.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FoldingRowLayout::addControl(QWidget* widget, int spacing, bool newGroup, bool trailing)
{
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), spacing, newGroup, trailing});
    invalidate();
}

void FoldingRowLayout::setRowSpacing(int spacing)
{
    m_rowSpacing = spacing;
    invalidate();
}

void FoldingRowLayout::addItem(QLayoutItem* item)
{
    m_entries.append({item, 0, true, false});
}

QLayoutItem* FoldingRowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).item : nullptr;
}

QLayoutItem* FoldingRowLayout::takeAt(int index)
{
    // QLayout's contract asks for null past the end, which is how callers walking the items know
    // when to stop.
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    return m_entries.takeAt(index).item;
}

int FoldingRowLayout::count() const
{
    return int(m_entries.size());
}

Qt::Orientations FoldingRowLayout::expandingDirections() const
{
    return {};
}

bool FoldingRowLayout::hasHeightForWidth() const
{
    return true;
}

int FoldingRowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FoldingRowLayout::minimumSize() const
{
    // The widest group on a row of its own.
    const QMargins margins = contentsMargins();
    int widest = 0;
    int group = 0;
    // group is the running width of the current group. With narrowest widths of 60 and 80 and a
    // gap of 8 it ends at 148; the next group starts again from 0.
    for (const Entry& entry : m_entries) {
        if (entry.newGroup)
            group = 0;
        if (entry.item->isEmpty())
            continue;
        if (group > 0)
            group += entry.spacing;
        group += narrowestWidth(entry.item);
        widest = std::max(widest, group);
    }
    return QSize(widest + margins.left() + margins.right(),
                 heightForWidth(widest + margins.left() + margins.right()));
}

QSize FoldingRowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    int width = 0;
    int height = 0;
    for (const Entry& entry : m_entries) {
        if (entry.item->isEmpty())
            continue;
        if (width > 0)
            width += entry.spacing;
        width += entry.item->sizeHint().width();
        height = std::max(height, entry.item->sizeHint().height());
    }
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void FoldingRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // Only real placement records the row count; a parent trying out widths through
    // heightForWidth() leaves it alone.
    arrange(rect, true, &m_rowCount);
}

int FoldingRowLayout::arrange(const QRect& rect, bool apply, int* rows) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QMargins margins = contentsMargins();

    QList<Group> groups;
    bool startsGroup = true;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries.at(i);
        // A hidden control that starts a group still starts it.
        startsGroup = startsGroup || entry.newGroup;
        if (entry.item->isEmpty())
            continue;
        // The flag stays set across hidden controls, so the first visible one opens the group with
        // its own gap. It starts out true, so groups.last() below has a group to extend.
        if (std::exchange(startsGroup, false)) {
            groups.append(
                {i, i + 1, entry.item->sizeHint().width(), narrowestWidth(entry.item), entry.spacing});
        } else {
            Group& group = groups.last();
            group.width += entry.spacing + entry.item->sizeHint().width();
            group.narrowest += entry.spacing + narrowestWidth(entry.item);
            group.last = i + 1;
        }
    }

    // Rows of whole groups, as many as fit on each with its controls at their narrowest.
    QList<QList<Group>> lines;
    int used = 0;
    for (const Group& group : std::as_const(groups)) {
        // With 400 to fill and narrowest widths of 150, 120 and 100 at gaps of 24 and 16: 150 + 24
        // + 120 = 294 fits, 294 + 16 + 100 = 410 does not, so the third group opens a new row with
        // used at 100. A group wider than the area still gets a row.
        if (!lines.isEmpty() && used + group.spacing + group.narrowest <= area.width()) {
            used += group.spacing + group.narrowest;
            lines.last().append(group);
        } else {
            lines.append({group});
            used = group.narrowest;
        }
    }

    int top = area.top();
    for (const QList<Group>& line : std::as_const(lines)) {
        int height = 0;
        int width = 0;
        for (const Group& group : line) {
            width += (&group == &line.first() ? 0 : group.spacing) + group.width;
            for (qsizetype i = group.first; i < group.last; ++i) {
                if (!m_entries.at(i).item->isEmpty())
                    height = std::max(height, m_entries.at(i).item->sizeHint().height());
            }
        }
        if (apply) {
            // A row short of room takes it from the controls that can give some, in proportion to what
            // each can give; what the row leaves over goes before its first trailing control.
            int giveable = 0;
            for (const Group& group : line)
                giveable += group.width - group.narrowest;
            // Capped at what the row can give: a group too wide even at its narrowest runs past
            // the right edge.
            int shortfall = std::clamp(width - area.width(), 0, giveable);
            const int slack = std::max(0, area.width() - width);
            int x = area.left();
            bool first = true;
            bool pushed = false;
            for (const Group& group : line) {
                for (qsizetype i = group.first; i < group.last; ++i) {
                    const Entry& entry = m_entries.at(i);
                    if (entry.item->isEmpty())
                        continue;
                    if (!first)
                        x += entry.spacing;
                    if (entry.trailing && !pushed) {
                        x += slack;
                        pushed = true;
                    }
                    first = false;
                    const QSize size = entry.item->sizeHint();
                    const int canGive = size.width() - narrowestWidth(entry.item);
                    // Rounded up and worked out from what is still left, so that no pixel is lost.
                    // For a shortfall of 10 over controls that can give 30 and 10, the first gives
                    // (300 + 39) / 40 = 8 and the second the remaining 2.
                    const int given =
                        giveable > 0 ? std::min(shortfall, (shortfall * canGive + giveable - 1) / giveable)
                                     : 0;
                    shortfall -= given;
                    giveable -= canGive;
                    const int controlWidth = size.width() - given;
                    entry.item->setGeometry(
                        QRect(x, top + (height - size.height()) / 2, controlWidth, size.height()));
                    x += controlWidth;
                }
            }
        }
        top += height + m_rowSpacing;
    }
    if (rows)
        *rows = std::max<int>(1, int(lines.size()));
    // Each row added the gap after it; the last one has to come off again.
    const int content = lines.isEmpty() ? 0 : top - m_rowSpacing - area.top();
    return content + margins.top() + margins.bottom();
}
