/*
 * Themes the title bar on construction, then listens as an application-wide native event filter
 * until destroyed. The application object must exist before this one and outlive it, and the
 * window is held by reference, so it must outlive it too.
 */
#include "title_bar_theme_follower.h"

#include <QCoreApplication>
#include <QWidget>

#include "title_bar_theme.h"

namespace {
HWND nativeWindow(QWidget& window)
{
    return reinterpret_cast<HWND>(window.winId());
}
} // namespace

TitleBarThemeFollower::TitleBarThemeFollower(QWidget& window) : m_window(window)
{
    ApplyTitleBarTheme(nativeWindow(m_window));
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TitleBarThemeFollower::~TitleBarThemeFollower()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TitleBarThemeFollower::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    const MSG* msg = static_cast<const MSG*>(message);
    // Messages for other windows pass through here as well, hence the handle check.
    if (eventType == "windows_generic_MSG" && msg->message == WM_DWMCOLORIZATIONCOLORCHANGED &&
        msg->hwnd == nativeWindow(m_window))
        ApplyTitleBarTheme(msg->hwnd);
    // Qt sees the message too.
    return false;
}
