/*
 * Splits a command line with the system's parser and converts each argument strictly; the overload
 * without parameters feeds in the process's own line.
 */
#include "command_line.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

std::vector<std::string> CommandLineArgumentsUtf8()
{
    return CommandLineArgumentsUtf8(::GetCommandLineW());
}

std::vector<std::string> CommandLineArgumentsUtf8(const wchar_t* commandLine)
{
    std::vector<std::string> arguments;
    int count = 0;
    // The array and its strings are one allocation, so the single LocalFree below releases both.
    wchar_t** split = ::CommandLineToArgvW(commandLine, &count);
    if (split == nullptr)
        return arguments;
    // Entry 0 is the program path.
    for (int i = 1; i < count; ++i)
        arguments.push_back(Utf16ToUtf8(split[i]));
    ::LocalFree(split);
    return arguments;
}

std::string Utf16ToUtf8(const wchar_t* utf16)
{
    if (utf16 == nullptr)
        return {};
    // WC_ERR_INVALID_CHARS makes an unpaired surrogate a failure instead of a replacement character.
    const int target =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, -1, nullptr, 0, nullptr, nullptr) - 1;
    // The size query counts the terminating null, so after the subtraction a failure is -1 and an
    // empty text 0.
    if (target <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(target), '\0');
    // The explicit length leaves the terminator out, so exactly target bytes are written.
    const int converted =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, static_cast<int>(std::wcslen(utf16)),
                              utf8.data(), target, nullptr, nullptr);
    if (converted == 0)
        return {};
    return utf8;
}
