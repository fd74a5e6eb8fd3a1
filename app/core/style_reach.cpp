#include "style_reach.h"

#include <algorithm>

namespace {
// Where the family is in the list, looked for from `from` outwards, both ways in turn; -1 when it is not
// there. The families of a list are each listed once.
qsizetype indexNear(const QStringList& list, const QString& family, qsizetype from)
{
    from = std::clamp<qsizetype>(from, 0, std::max<qsizetype>(0, list.size() - 1));
    for (qsizetype step = 0; from - step >= 0 || from + step < list.size(); ++step) {
        if (from + step < list.size() && list[from + step] == family)
            return from + step;
        if (step > 0 && from - step >= 0 && list[from - step] == family)
            return from - step;
    }
    return -1;
}
} // namespace

QStringList StyleReach::near(const QStringList& displayed, const QStringList& visible, qsizetype* firstAt)
{
    const qsizetype screen = std::max<qsizetype>(minimumScreen, visible.size());
    qsizetype first = visible.isEmpty()          ? -1
                      : firstAt && *firstAt >= 0 ? indexNear(displayed, visible.first(), *firstAt)
                                                 : displayed.indexOf(visible.first());
    if (firstAt)
        *firstAt = first;
    qsizetype last = first < 0 ? -1 : displayed.indexOf(visible.last(), first);
    if (first < 0 || last < 0) {
        first = 0;
        last = std::min(displayed.size(), screen) - 1;
    }
    const qsizetype around = screensAround * screen;
    const qsizetype below = std::min(displayed.size() - 1, last + around);
    const qsizetype above = std::max<qsizetype>(0, first - around);
    QStringList families = displayed.mid(first, below - first + 1);
    for (qsizetype i = first - 1; i >= above; --i)
        families.append(displayed[i]);
    return families;
}
