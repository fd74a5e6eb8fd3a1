/*
 * Watches the window's events to restore its kept placement once and to record later changes. The
 * first show runs restore(), which sets m_restored; from then on moves, resizes and state changes
 * of the visible window go through record() to the workspace state. The filter lets every event
 * continue to the window.
 */
#include "window_placement_keeper.h"

#include "workspace/font_preview_page_state.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

WindowPlacementKeeper::WindowPlacementKeeper(QWidget& window, FontPreviewPageState& state)
    : QObject(&window), m_window(window), m_state(state)
{
    window.installEventFilter(this);
}

bool WindowPlacementKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    // Sent before the platform's window is shown: the kept geometry is the one it opens at.
    case QEvent::Show:
        if (!m_restored)
            restore();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        // Before the restore, these events carry the start geometry and would overwrite the kept
        // one.
        if (m_restored && m_window.isVisible())
            record();
        break;
    default:
        break;
    }
    return false;
}

void WindowPlacementKeeper::restore()
{
    // Set even when nothing is kept, so that a first start begins recording too.
    m_restored = true;
    const WindowPlacement kept = m_state.windowPlacement();
    if (!kept.isKept())
        return;
    QList<QRect> screens;
    // The primary screen goes to the front of the list, and the loop below skips it so that it is
    // not listed twice.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens.append(screen->availableGeometry());
    }
    const QRect geometry = WindowPlacement::onScreens(kept.geometry, screens);
    if (!geometry.isEmpty())
        m_window.setGeometry(geometry);
    if (kept.maximised) {
        // The host shows the window in its normal state; maximised once it is shown.
        QPointer<QWidget> window(&m_window);
        QTimer::singleShot(0, &m_window, [window] {
            if (window)
                window->setWindowState(window->windowState() | Qt::WindowMaximized);
        });
    }
}

void WindowPlacementKeeper::record()
{
    const Qt::WindowStates states = m_window.windowState();
    // Neither state is kept: the last normal or maximised placement stays recorded.
    if (states & (Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    const bool maximised = states & Qt::WindowMaximized;
    // A maximised window keeps the geometry it comes back to.
    const QRect normal = maximised ? m_window.normalGeometry() : m_window.geometry();
    // An empty normal geometry would lose the size to come back to, so the geometry already kept
    // is used instead.
    m_state.setWindowPlacement({normal.isEmpty() ? m_state.windowPlacement().geometry : normal, maximised});
}
