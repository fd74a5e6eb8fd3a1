#include "title_bar_theme.h"

#include <dwmapi.h>

void ApplyTitleBarTheme(HWND window, WindowAttributeSetter setter)
{
    DWORD light = 0;
    DWORD size = sizeof(light);
    if (::RegGetValueW(HKEY_CURRENT_USER,
                       L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                       L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
        return;
    const BOOL dark = light == 0 ? TRUE : FALSE;
    // Windows versions without the attribute refuse it; the title bar then stays light, which is fine.
    (setter ? setter : &::DwmSetWindowAttribute)(window, titleBarDarkModeAttribute, &dark, sizeof(dark));
}
