#pragma once

#include <QStringList>

// Which listed families have their faces prepared: those on screen and a couple of screens around them.
// Faces for cards far from view would keep the processor busy long after the first screen for cards
// nobody may scroll to; they are prepared once scrolled near.
class StyleReach final {
public:
    static constexpr int screensAround = 2;
    // The screen assumed while nothing is on screen yet (no window, or not laid out), and the least one.
    static constexpr int minimumScreen = 48;

    // displayed: the families in the order the grid shows them; visible: those on screen. The families on
    // screen come first, then those below them, nearest first, then those above. With nothing on screen
    // (or nothing of it listed), the top of the list is taken as on screen. firstAt, when given, is where
    // the first family on screen was found the last time: it is looked for from there outwards (a scroll
    // moves it by a few rows, a search from the top would compare up to 100,000 names a frame), and it is
    // set to where it is now, -1 when it is not listed.
    static QStringList near(const QStringList& displayed, const QStringList& visible,
                            qsizetype* firstAt = nullptr);
};
