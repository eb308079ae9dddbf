// The argument string from the process's command line.
#pragma once

#include <string_view>

namespace host::win32 {

// `command_line` (as GetCommandLineW gives it) without the program's path and
// the blanks after it.
std::wstring_view ArgumentsOf(std::wstring_view command_line);

}  // namespace host::win32
