/*
 * Cuts a slice around the visible families out of the displayed list and reorders it by urgency.
 */
#include "style_reach.h"

#include <algorithm>

QStringList StyleReach::near(const QStringList& displayed, const QStringList& visible)
{
    const qsizetype screen = std::max<qsizetype>(minimumScreen, visible.size());
    qsizetype first = visible.isEmpty() ? -1 : displayed.indexOf(visible.first());
    qsizetype last = first < 0 ? -1 : displayed.indexOf(visible.last(), first);
    if (first < 0 || last < 0) {
        first = 0;
        last = std::min(displayed.size(), screen) - 1;
    }
    // With 1000 displayed and indexes 200 to 209 visible, screen is 48 and around 96: the result
    // is 200 to 305, then 199 down to 104.
    const qsizetype around = screensAround * screen;
    const qsizetype below = std::min(displayed.size() - 1, last + around);
    const qsizetype above = std::max<qsizetype>(0, first - around);
    QStringList families = displayed.mid(first, below - first + 1);
    for (qsizetype i = first - 1; i >= above; --i)
        families.append(displayed[i]);
    return families;
}
