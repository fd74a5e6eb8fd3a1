#pragma once

#include <string>

// Installs a font file for the current user without administrator rights, as Windows itself does since
// Windows 10 1809: copied into %LOCALAPPDATA%\Microsoft\Windows\Fonts under a temporary name and then renamed
// over the target, registered under HKCU\Software\Microsoft\Windows NT\CurrentVersion\Fonts, added to the
// session with AddFontResourceW and announced to every window with WM_FONTCHANGE. No Qt here.

// The per-user fonts folder; empty when LOCALAPPDATA is not set.
std::wstring UserFontsFolder();
// The registry value name for a font file: its name less the extension, then "(TrueType)" or "(OpenType)".
std::wstring UserFontValueName(const std::wstring& fileName);
// Returns false with *error set (when given) when the file could not be installed; a failed copy leaves
// nothing behind.
bool InstallFontForUser(const std::wstring& source, std::wstring* error);
