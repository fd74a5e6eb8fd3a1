#pragma once

// Included next to Qt's headers, which the min and max macros would break.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The title bar follows the user's app theme: "AppsUseLightTheme" 0 is dark, any other value light.
// A missing or unreadable value leaves the title bar as the system draws it.

// The DWM attribute that switches a title bar to dark (DWMWA_USE_IMMERSIVE_DARK_MODE in newer SDKs).
constexpr DWORD titleBarDarkModeAttribute = 20;

using WindowAttributeSetter = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// setter: DwmSetWindowAttribute unless a test gives its own.
void ApplyTitleBarTheme(HWND window, WindowAttributeSetter setter = nullptr);
