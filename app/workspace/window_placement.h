#pragma once

#include <QList>
#include <QRect>

// The window's size and place as it was left, kept in the workspace: its normal geometry (what it comes
// back to from maximised) and whether it was maximised.
struct WindowPlacement {
    QRect geometry;
    bool maximised = false;

    bool isKept() const { return geometry.isValid() && !geometry.isEmpty(); }
    bool operator==(const WindowPlacement&) const = default;

    // The geometry moved and, if need be, shrunk onto the screens there are now (their available areas,
    // the primary first): a window left on a screen that is gone, or larger than the screen it comes back
    // to, opens whole on one. An empty result: nothing kept, or no screen.
    static QRect onScreens(const QRect& saved, const QList<QRect>& screens);
};
