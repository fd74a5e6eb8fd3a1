#pragma once

#include <string>
#include <vector>

// The process's command line as UTF-8, without Qt: the arguments the application receives are the
// system's own split of the command line, not a re-encoding through the ANSI code page.

// The arguments after the program path, in order; an argument that is not valid UTF-16 is an empty string
// in its place. An empty list when the command line cannot be split.
std::vector<std::string> CommandLineArgumentsUtf8();
// The same for a given command line (the program path first), as the system would split it.
std::vector<std::string> CommandLineArgumentsUtf8(const wchar_t* commandLine);

// Strict UTF-16 to UTF-8: a null input, an empty one, and any text that is not valid UTF-16 (an unpaired
// surrogate) give an empty string.
std::string Utf16ToUtf8(const wchar_t* utf16);
