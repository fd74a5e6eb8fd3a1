/*
 * Fits a saved window rectangle onto one of the given screens by choosing the screen, then
 * shrinking, then moving.
 */
#include "window_placement.h"

#include <algorithm>

QRect WindowPlacement::onScreens(const QRect& saved, const QList<QRect>& screens)
{
    if (saved.isEmpty() || screens.isEmpty())
        return {};
    // The screen that shows most of the window; the primary one when none shows any of it.
    QRect screen = screens.first();
    qint64 shown = 0;
    for (const QRect& candidate : screens) {
        const QRect common = candidate & saved;
        const qint64 area = qint64(common.width()) * common.height();
        // A strict comparison: on equal areas the earlier screen wins.
        if (!common.isEmpty() && area > shown) {
            shown = area;
            screen = candidate;
        }
    }
    const QSize size(std::min(saved.width(), screen.width()), std::min(saved.height(), screen.height()));
    // The size was limited first, so the upper bound never falls below the lower one, as
    // std::clamp requires. On a screen from 0 with width 1920, a window 800 wide at 1500 moves to
    // 1120.
    const int left = std::clamp(saved.left(), screen.left(), screen.left() + screen.width() - size.width());
    const int top = std::clamp(saved.top(), screen.top(), screen.top() + screen.height() - size.height());
    return QRect(QPoint(left, top), size);
}
