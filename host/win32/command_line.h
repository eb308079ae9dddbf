// The argument string from the process's command line.
#pragma once

#include <string>
#include <string_view>

namespace host::win32 {

// `command_line` (as GetCommandLineW gives it) without the program's path and
// the blanks after it.
std::wstring_view ArgumentsOf(std::wstring_view command_line);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);

}  // namespace host::win32
