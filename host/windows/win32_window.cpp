/*
 * Wraps one native top-level window per object. Open registers the shared window class if needed,
 * scales the rectangle for its monitor and creates the window; WM_NCCREATE ties the handle to the
 * object through GWLP_USERDATA, and later messages reach the virtual HandleMessage that way.
 * Closing can start in Teardown or in the system, and both meet in WM_DESTROY, so Teardown can be
 * entered again while it runs. A process-wide count of objects decides when the class goes.
 */
#include "win32_window.h"

#include "dpi_scaling.h"
#include "title_bar_theme.h"

namespace {

constexpr wchar_t windowClassName[] = L"GLYPHORA_HOST_WINDOW";
constexpr int iconResource = 101;

// Windows alive in the process; the class is unregistered when the last one goes.
int liveWindows = 0;
bool classRegistered = false;

const wchar_t* registeredClassName(WNDPROC procedure)
{
    if (!classRegistered) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpszClassName = windowClassName;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(iconResource));
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        // A failure shows as the window not being created.
        ::RegisterClassW(&windowClass);
        classRegistered = true;
    }
    return windowClassName;
}

void unregisterClass()
{
    ::UnregisterClassW(windowClassName, nullptr);
    classRegistered = false;
}

} // namespace

Win32Window::Win32Window()
{
    // Counts objects rather than native windows, so the class stays registered between one
    // object's Teardown and its next Open.
    ++liveWindows;
}

Win32Window::~Win32Window()
{
    // Lowered first, so that Teardown of the last object sees zero and unregisters the class.
    // Inside this destructor OnTeardown resolves to the base version, so a derived class with
    // cleanup of its own calls Teardown in its own destructor.
    --liveWindows;
    Teardown();
}

unsigned Win32Window::MonitorDpi(POINT point)
{
    const HMONITOR monitor = ::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    // GetDpiForMonitor exists from Windows 8.1 on.
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    if (HMODULE shcore = ::LoadLibraryA("Shcore.dll")) {
        // Looked up at run time, because linking to it directly would stop the program loading on
        // older systems; there the screen's LOGPIXELSX below answers instead.
        auto getDpi = reinterpret_cast<GetDpiForMonitorFunction>(
            reinterpret_cast<void*>(::GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT dpiX = 0;
        UINT dpiY = 0;
        const bool found = getDpi && SUCCEEDED(getDpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &dpiX, &dpiY));
        ::FreeLibrary(shcore);
        if (found && dpiX > 0)
            return dpiX;
    }
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned>(dpi) : DpiScaling::baseDpi;
}

bool Win32Window::Open(const std::wstring& title, Point origin, Size size)
{
    // OnTeardown therefore runs on a first Open too, before a window exists.
    Teardown();
    const wchar_t* className = registeredClassName(&Win32Window::WindowProcedure);
    const unsigned dpi = MonitorDpi(POINT{origin.x, origin.y});
    const DpiScaling::Rect physical = DpiScaling::scale({origin.x, origin.y, size.width, size.height}, dpi);
    const HWND window = ::CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, physical.x,
                                          physical.y, physical.width, physical.height, nullptr, nullptr,
                                          ::GetModuleHandleW(nullptr), this);
    if (window == nullptr)
        return false;
    ApplyTitleBarTheme(window);
    // A false from OnOpened leaves the native window in place until Teardown or the destructor.
    return OnOpened();
}

bool Win32Window::MakeVisible()
{
    // The result says whether the window was visible before, so a first successful show returns
    // false.
    return ::ShowWindow(m_window, SW_SHOWNORMAL);
}

void Win32Window::Teardown()
{
    // With a window still open this runs twice: here, and again when DestroyWindow sends
    // WM_DESTROY, whose handler calls Teardown. Overrides must bear being repeated.
    OnTeardown();
    if (m_window) {
        ::DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (liveWindows == 0)
        unregisterClass();
}

void Win32Window::AttachContent(HWND content)
{
    // Needs an open window. The child is fitted here because WM_SIZE would do so only at the next
    // resize.
    m_content = content;
    ::SetParent(content, m_window);
    const RECT bounds = ClientBounds();
    ::MoveWindow(content, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                 TRUE);
    ::SetFocus(content);
}

RECT Win32Window::ClientBounds() const
{
    RECT bounds{};
    ::GetClientRect(m_window, &bounds);
    return bounds;
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableNonClientScaling(window);
        // Stored already here, since CreateWindowExW sends further messages before it returns the
        // handle.
        self->m_window = window;
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
    if (auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleMessage(window, message, wparam, lparam);
    return ::DefWindowProcW(window, message, wparam, lparam);
}

void Win32Window::EnableNonClientScaling(HWND window)
{
    // Windows 10 1607 and later; per-monitor-v2 processes get it anyway, older systems do without.
    HMODULE user32 = ::LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using EnableFunction = BOOL(WINAPI*)(HWND);
    if (auto enable = reinterpret_cast<EnableFunction>(
            reinterpret_cast<void*>(::GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    ::FreeLibrary(user32);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first, so that Teardown does not destroy a window already being destroyed.
        m_window = nullptr;
        Teardown();
        if (m_quitWhenClosed)
            ::PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // The suggested rectangle is already in pixels of the new DPI; a change of size brings a
        // WM_SIZE, which refits the content.
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (m_content) {
            const RECT bounds = ClientBounds();
            ::MoveWindow(m_content, bounds.left, bounds.top, bounds.right - bounds.left,
                         bounds.bottom - bounds.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_content)
            ::SetFocus(m_content);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplyTitleBarTheme(window);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
}
