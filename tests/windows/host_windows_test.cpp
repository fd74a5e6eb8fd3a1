// Checks of the Windows-only host code, built with MinGW-w64 and run under Wine by run_host_windows_tests.sh.
// No Qt here: the code under test is the part of the host that runs without it.
//
//   host_windows_test.exe               every in-process check; the process itself got no arguments
//   host_windows_test.exe print-args …  prints each argument the process got, one per line, in brackets
//   host_windows_test.exe theme         prints what the title bar theme did: dark, light or unchanged
//   host_windows_test.exe resources     prints the version block and the sizes in icon group 101
//   host_windows_test.exe install-font <file>  installs the file for the user and prints what is there after
#include "command_line.h"
#include "dpi_scaling.h"
#include "process_setup.h"
#include "title_bar_theme.h"
#include "user_font_install.h"
#include "win32_window.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Counts failed checks over the whole run; main turns the total into the exit code.
int failures = 0;

// A failure is printed and counted but does not end the run, so the code after a check must cope
// with that check having failed.
void check(bool condition, const char* what)
{
    if (!condition) {
        std::printf("FAIL: %s\n", what);
        ++failures;
    }
}

using Strings = std::vector<std::string>;

// Badly formed input gives an empty string for the whole text, with no replacement character and
// no partial result: in "a\xd800z" the two letters are lost as well.
void checkUtf16ToUtf8()
{
    struct Case {
        const wchar_t* input;
        std::string expected;
        const char* what;
    };
    // A hex escape takes in every hex digit that follows it, so the letter after one must lie
    // outside a to f, as z does. The surrogate pair works out as 0x10000 + (0x3d << 10) + 0x200 =
    // 0x1f600, which UTF-8 writes in four bytes.
    const Case cases[] = {
        {nullptr, "", "null gives an empty string"},
        {L"", "", "empty gives an empty string"},
        {L"alpha", "alpha", "ASCII stays as it is"},
        {L"\x66f8\x4f53", "\xe6\x9b\xb8\xe4\xbd\x93", "BMP text becomes three bytes a character"},
        {L"\xd83d\xde00", "\xf0\x9f\x98\x80", "a surrogate pair becomes one four-byte character"},
        {L"a\xd800z", "", "an unpaired high surrogate gives an empty string"},
        {L"\xdc00", "", "an unpaired low surrogate gives an empty string"},
        {L"z\xde00\xd83d", "", "a pair in the wrong order gives an empty string"},
    };
    for (const Case& c : cases)
        check(Utf16ToUtf8(c.input) == c.expected, c.what);
}

void checkCommandLineSplit()
{
    // The first item on a command line is the program path, which the function leaves out of its
    // result.
    check(CommandLineArgumentsUtf8(L"C:\\apps\\glyphora_app.exe alpha \"beta gamma\"") ==
              Strings{"alpha", "beta gamma"},
          "alpha and \"beta gamma\" are two arguments, without the quotes or the program path");
    check(CommandLineArgumentsUtf8(L"\"C:\\Program Files\\glyphora_app.exe\"").empty(),
          "no arguments give an empty list");
    check(CommandLineArgumentsUtf8(L"glyphora_app.exe a \xd800 c") == Strings{"a", "", "c"},
          "an unpaired surrogate is an empty string in its place, the next argument keeps its place");
    // Called without a parameter, the function reads this process's own command line. The check
    // therefore holds only when the program was started bare, although main also comes here for a
    // word it does not know.
    check(CommandLineArgumentsUtf8().empty(), "the process started without arguments gets none");
}

void checkProcessSetup()
{
    PrepareProcess();
    // COM is already initialised in the single-threaded apartment on this thread.
    const HRESULT again = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // COM refuses to change a thread's apartment, and that refusal reveals the one PrepareProcess
    // chose. Success here would mean COM was not yet initialised or was in the multithreaded
    // apartment.
    check(again == RPC_E_CHANGED_MODE, "COM is initialised in the single-threaded apartment");
    // Only a successful CoInitializeEx needs a matching CoUninitialize. Balancing the refused call
    // would undo the initialisation made by PrepareProcess.
    if (SUCCEEDED(again))
        ::CoUninitialize();
    FinishProcess();
}

// Counts the calls a derived window receives, while messages still go on to the base class, so the
// window behaves as usual.
class CountingWindow final : public Win32Window {
public:
    int teardowns = 0;
    int createMessages = 0;

protected:
    void OnTeardown() override { ++teardowns; }
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override
    {
        if (message == WM_CREATE)
            ++createMessages;
        return Win32Window::HandleMessage(window, message, wparam, lparam);
    }
};

void checkWindow()
{
    // Smaller than glyphora_app's window: Wine's display-less driver has a 1024 x 768 screen, and the
    // system keeps a window's outer size within the screen.
    CountingWindow window;
    check(window.Open(L"glyphora_app", {10, 10}, {640, 360}), "the window opens");
    // Windows sends WM_CREATE while the window is still being created, so the handle must already
    // be tied to the object before Open returns.
    check(window.createMessages == 1, "creation messages reach the derived window");
    check(!::IsWindowVisible(window.handle()), "the window is hidden until made visible");
    RECT outer{};
    ::GetWindowRect(window.handle(), &outer);
    // The expected rectangle comes from the host's own scaling at the DPI of this monitor, so the
    // checks hold on any screen setting. They prove that Open applies the scaling, not that its
    // arithmetic is right.
    const unsigned dpi = Win32Window::MonitorDpi(POINT{10, 10});
    const DpiScaling::Rect expected = DpiScaling::scale({10, 10, 640, 360}, dpi);
    check(outer.left == expected.x && outer.top == expected.y, "the origin is scaled for the monitor's DPI");
    check(outer.right - outer.left == expected.width && outer.bottom - outer.top == expected.height,
          "the outer size is scaled for the monitor's DPI");
    window.MakeVisible();
    check(::IsWindowVisible(window.handle()) != FALSE, "made visible, the window shows");

    // Opening again destroys the first window first.
    const HWND first = window.handle();
    // The handle of the first window was saved above because Open replaces the one the object
    // holds.
    check(window.Open(L"glyphora_app", {10, 10}, {320, 200}), "the window opens a second time");
    // Only a minimum is asked of the teardown count, so more than one call for the same window is
    // accepted.
    check(!::IsWindow(first) && window.teardowns >= 1, "the first window is torn down before the second");

    // Closed with quit-when-closed: the loop ends with exit code 0.
    window.SetQuitWhenClosed(true);
    ::PostMessageW(window.handle(), WM_CLOSE, 0, 0);
    MSG message{};
    BOOL result = 0;
    // GetMessageW returns 0 for WM_QUIT and -1 on an error. Both end the loop, and the check on
    // result afterwards tells them apart.
    while ((result = ::GetMessageW(&message, nullptr, 0, 0)) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // The wParam of WM_QUIT is the exit code.
    check(result == 0 && message.message == WM_QUIT && message.wParam == 0,
          "closing the window ends the message loop");
    check(window.handle() == nullptr, "the closed window's handle is cleared");

    // Without quit-when-closed, destroying posts no quit message.
    CountingWindow quiet;
    // The loop above has already taken the first window's WM_QUIT off the queue; otherwise the
    // check below would find that one.
    check(quiet.Open(L"glyphora_app", {10, 10}, {320, 200}), "another window opens");
    ::DestroyWindow(quiet.handle());
    // PeekMessageW does not wait, so it can show that a message is absent. DestroyWindow delivers
    // WM_DESTROY before it returns, so a quit message posted in answer would already be there.
    check(!::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE),
          "no quit message without the rule");
}

// Keeps this value if ApplyTitleBarTheme never calls the function it is given, which is how
// "unchanged" gets printed.
const char* themeResult = "unchanged";

// Passed to ApplyTitleBarTheme as the function that sets a window attribute, so the choice is
// recorded without touching the real title bar.
HRESULT WINAPI recordAttribute(HWND, DWORD attribute, LPCVOID value, DWORD size)
{
    // The size is compared before the value is read as a BOOL. Any other attribute or size is
    // reported in the output.
    if (attribute == titleBarDarkModeAttribute && size == sizeof(BOOL))
        themeResult = *static_cast<const BOOL*>(value) ? "dark" : "light";
    else
        themeResult = "wrong attribute";
    return S_OK;
}

int printTheme()
{
    // STATIC is a class built into Windows, so no window class has to be registered first. The
    // window is never shown.
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"theme", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                          nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ApplyTitleBarTheme(window, &recordAttribute);
    std::printf("%s\n", themeResult);
    ::DestroyWindow(window);
    return 0;
}

// Looks up one named string in the table for language 0409 and code page 04e4. The value found
// points into the block, so it is converted to a string of its own before returning.
std::string versionString(const std::vector<char>& block, const wchar_t* name)
{
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), path.c_str(), &value, &length))
        return "(missing)";
    return Utf16ToUtf8(static_cast<const wchar_t*>(value));
}

int printResources()
{
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // The size is 0 when the program has no version resource. The block is then empty and the
    // function returns 1.
    std::vector<char> block(::GetFileVersionInfoSizeW(path, nullptr));
    if (block.empty() || !::GetFileVersionInfoW(path, 0, static_cast<DWORD>(block.size()), block.data()))
        return 1;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length);
    std::printf("version %d.%d.%d.%d\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    for (const wchar_t* name : {L"FileVersion", L"ProductVersion", L"FileDescription", L"InternalName",
                                L"ProductName", L"OriginalFilename"})
        std::printf("%s %s\n", Utf16ToUtf8(name).c_str(), versionString(block, name).c_str());

    // The icon group's directory: after a 6-byte header, 14-byte entries; width 0 stands for 256.
    HRSRC group = ::FindResourceW(nullptr, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    // LockResource returns a pointer into the loaded module, so there is nothing to free.
    const auto* directory =
        group ? static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, group))) : nullptr;
    if (!directory)
        return 1;
    // The count is stored low byte first: bytes 7 and 0 give 7 | 0 << 8 = 7.
    const int count = directory[4] | directory[5] << 8;
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = directory + 6 + 14 * i;
        const int bitsPerPixel = entry[6] | entry[7] << 8;
        // An icon that is not 32 bits per pixel is listed as -1, which makes it stand out in the
        // output instead of passing as its size.
        sizes.push_back(bitsPerPixel == 32 ? (entry[0] == 0 ? 256 : entry[0]) : -1);
    }
    // Sorted so that the printed line does not depend on the order of the icons in the resource.
    std::sort(sizes.begin(), sizes.end());
    std::printf("icons");
    for (int size : sizes)
        std::printf(" %d", size);
    std::printf("\n");
    return 0;
}

// Installs the file, then prints each fact the font scan and Windows rely on, one a line.
int installFont(const std::string& utf8Path)
{
    // With -1 as the input length, the result counts the closing zero: "a.ttf" gives 6, and the
    // string is made 5 long. If the conversion fails, the length is 0 and the string stays empty.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8Path.c_str(), -1, nullptr, 0);
    std::wstring source(std::size_t(length > 0 ? length - 1 : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8Path.c_str(), -1, source.data(), length);
    std::wstring error;
    // Only a failed install gives exit code 1. After that, a fact that does not hold just leaves
    // its line out, so the caller has to compare the output.
    if (!InstallFontForUser(source, &error)) {
        std::printf("failed: %ls\n", error.c_str());
        return 1;
    }
    // For a path without a separator, npos + 1 wraps round to 0 and the whole string is the name.
    const std::wstring name = source.substr(source.find_last_of(L"\\/") + 1);
    const std::wstring target = UserFontsFolder() + L"\\" + name;
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
        std::printf("copied\n");
    wchar_t value[MAX_PATH];
    // The registry call counts in bytes, not characters.
    DWORD size = sizeof(value);
    // Accepts only a string value, and RegGetValueW makes sure it ends in a zero, so it can be
    // compared directly. The value must be the full path of the installed copy.
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                     UserFontValueName(name).c_str(), RRF_RT_REG_SZ, nullptr, value,
                     &size) == ERROR_SUCCESS &&
        target == value)
        std::printf("registered\n");
    // The scan lists the folder's direct entries by name, as FindFirstFileW does.
    WIN32_FIND_DATAW found;
    // The pattern finds .ttf files only, so a font with another extension is never reported as
    // listed.
    const HANDLE find = FindFirstFileW((UserFontsFolder() + L"\\*.ttf").c_str(), &found);
    bool listed = false;
    // The first entry is already in found at this point, so the loop compares before it asks for
    // the next one.
    if (find != INVALID_HANDLE_VALUE) {
        do
            listed |= name == found.cFileName;
        while (FindNextFileW(find, &found));
        FindClose(find);
    }
    if (listed)
        std::printf("listed\n");
    // Nothing left under a temporary name.
    if (GetFileAttributesW((UserFontsFolder() + L"\\~" + name + L".part").c_str()) != INVALID_FILE_ATTRIBUTES)
        std::printf("temporary file left\n");
    return 0;
}

// The registry name is built from the file name alone: the extension is removed and decides the
// suffix, and .OTF in capitals counts like .otf.
void checkUserFontValueName()
{
    check(UserFontValueName(L"Inter.ttf") == L"Inter (TrueType)", "a .ttf file is registered as TrueType");
    check(UserFontValueName(L"Source Han.OTF") == L"Source Han (OpenType)",
          "a .otf file is registered as OpenType");
    check(UserFontValueName(L"msgothic.ttc") == L"msgothic (TrueType)",
          "a .ttc collection is registered as TrueType");
}

} // namespace

int main()
{
    // The mode is read with the function under test instead of argv, so print-args shows exactly
    // what that function returns.
    const Strings arguments = CommandLineArgumentsUtf8();
    if (!arguments.empty() && arguments[0] == "print-args") {
        // Starts at 1 to leave out the word print-args itself.
        for (std::size_t i = 1; i < arguments.size(); ++i)
            std::printf("[%s]\n", arguments[i].c_str());
        return 0;
    }
    if (!arguments.empty() && arguments[0] == "theme")
        return printTheme();
    if (!arguments.empty() && arguments[0] == "resources")
        return printResources();
    // Needs exactly one file after the word; with any other number of arguments the program goes
    // on to the checks below.
    if (arguments.size() == 2 && arguments[0] == "install-font")
        return installFont(arguments[1]);

    checkUtf16ToUtf8();
    checkCommandLineSplit();
    checkProcessSetup();
    checkWindow();
    checkUserFontValueName();
    std::printf("%s\n", failures == 0 ? "all checks passed" : "some checks failed");
    // Gives a calling script the result without having to read the text.
    return failures == 0 ? 0 : 1;
}
