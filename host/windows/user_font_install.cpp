/*
 * Installs a font for the current user: the file is copied under a temporary name into the user's
 * fonts folder, moved to its final name, registered in the registry and loaded into the session.
 * The order matters, because the registry value and the session both refer to the final path. A
 * checked failure ends the installation through fail, which hands over the text only if the caller
 * gave a pointer.
 */
#include "user_font_install.h"

#include <windows.h>

#include <cwctype>

namespace {

const wchar_t fontsKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

std::wstring lastError(const wchar_t* what)
{
    return std::wstring(what) + L" failed with error " + std::to_wstring(GetLastError());
}

std::wstring fileNameOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool fail(std::wstring* error, std::wstring text)
{
    if (error)
        *error = std::move(text);
    return false;
}

} // namespace

std::wstring UserFontsFolder()
{
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
    // When the buffer is too small the call returns the size it needs, so a length of MAX_PATH or
    // more means no usable text.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::wstring(buffer, length) + L"\\Microsoft\\Windows\\Fonts";
}

std::wstring UserFontValueName(const std::wstring& fileName)
{
    // "Demo.OTF" becomes "Demo (OpenType)"; a name without a dot is kept whole and gets
    // "(TrueType)".
    const std::size_t dot = fileName.find_last_of(L'.');
    std::wstring extension = dot == std::wstring::npos ? std::wstring() : fileName.substr(dot + 1);
    for (wchar_t& c : extension)
        c = wchar_t(std::towlower(c));
    const bool openType = extension == L"otf" || extension == L"otc";
    return fileName.substr(0, dot) + (openType ? L" (OpenType)" : L" (TrueType)");
}

bool InstallFontForUser(const std::wstring& source, std::wstring* error)
{
    const std::wstring folder = UserFontsFolder();
    if (folder.empty())
        return fail(error, L"LOCALAPPDATA is not set");
    // The folder and the one above it may not exist yet for a user who never installed a font.
    const std::wstring parent = folder.substr(0, folder.find_last_of(L'\\'));
    // The result can be ignored: if the parent is still missing, the next call fails and reports
    // it.
    CreateDirectoryW(parent.c_str(), nullptr);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return fail(error, lastError(L"CreateDirectoryW"));

    const std::wstring name = fileNameOf(source);
    const std::wstring target = folder + L"\\" + name;
    const std::wstring temporary = folder + L"\\~" + name + L".part";
    // Copying to a temporary name keeps a half-written file from ever replacing an installed font.
    if (!CopyFileW(source.c_str(), temporary.c_str(), FALSE)) {
        // The text is built before the clean-up, since DeleteFileW may overwrite the last error.
        const std::wstring text = lastError(L"CopyFileW");
        DeleteFileW(temporary.c_str());
        return fail(error, text);
    }
    // A font in use by the session cannot be replaced until it is removed from it.
    RemoveFontResourceW(target.c_str());
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::wstring text = lastError(L"MoveFileExW");
        DeleteFileW(temporary.c_str());
        return fail(error, text);
    }

    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, fontsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return fail(error, L"the user's Fonts registry key cannot be opened");
    const std::wstring value = UserFontValueName(name);
    // The size is in bytes and includes the terminating null, as REG_SZ data requires.
    const LONG written =
        RegSetValueExW(key, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(target.c_str()),
                       DWORD((target.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    if (written != ERROR_SUCCESS)
        return fail(error, L"the font cannot be registered");

    // Usable at once in this session; other programs learn of it from the broadcast.
    AddFontResourceW(target.c_str());
    // The timeout keeps an unresponsive window from blocking the installation indefinitely.
    SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
    return true;
}
