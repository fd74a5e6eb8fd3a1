#pragma once

#include <functional>

class QWidget;

// Shows a top-level window without an empty or half-laid-out frame ever reaching the screen.
class WindowPresenter final {
public:
    // Polishes the window and every child, settles all pending layouts at the window's size and renders
    // the whole window once off screen (a band at a time), then shows it in its normal state (a minimised or
    // maximised state asked for before is dropped, as the launcher's show command is). Qt paints a widget's
    // backing store synchronously on the first expose, before the window system presents it, so with layouts
    // settled and every paint path already run (glyph caches filled, images decoded, the painted grid's cache
    // made) the first frame on screen is complete. contentReady, when given, is waited for up to maxWaitMs
    // with the event loop running, so content that is only a moment away (the first cards) is in the first
    // frame instead of a progress indicator. Meanwhile nothing is painted and the layouts follow every
    // change, as they would on screen.
    static void showWhenReady(QWidget& window, const std::function<bool()>& contentReady = {},
                              int maxWaitMs = 0);

    // Everything showWhenReady does before showing, for tests that check the window at that point.
    static void prepareFirstFrame(QWidget& window);
};
