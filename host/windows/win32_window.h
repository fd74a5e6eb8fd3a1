#pragma once

// Included next to Qt's headers, which the min and max macros would break.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

// A top-level window over the raw Win32 API, for code that runs without Qt: created hidden at the DPI of
// the monitor it opens on, with a title bar that follows the app theme, one child window as its content,
// and optionally the end of the message loop when it is destroyed. Qt's own window plays this part in
// glyphora_app; both follow the same rules (DpiScaling, ApplyTitleBarTheme, quit when closed).
class Win32Window {
public:
    struct Point {
        int x;
        int y;
    };
    struct Size {
        int width;
        int height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the native window, hidden, at origin and size in logical pixels scaled for the DPI of the
    // monitor that holds the origin (or the nearest one). A window this object already has goes first.
    bool Open(const std::wstring& title, Point origin, Size size);
    bool MakeVisible();
    // Calls OnTeardown, destroys the native window if there still is one, and unregisters the window class
    // once no window object is left.
    void Teardown();
    void AttachContent(HWND content);
    RECT ClientBounds() const;
    void SetQuitWhenClosed(bool quitWhenClosed) { m_quitWhenClosed = quitWhenClosed; }
    HWND handle() const { return m_window; }

    // The DPI of the monitor that holds the point, or of the nearest one; 96 when the system cannot say.
    static unsigned MonitorDpi(POINT point);

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool OnOpened() { return true; }
    virtual void OnTeardown() {}

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static void EnableNonClientScaling(HWND window);

    bool m_quitWhenClosed = false;
    HWND m_window = nullptr;
    HWND m_content = nullptr;
};
