// The one line of the run-time error, for whoever started the saver.
#pragma once

#include "host/win32/win32_api.h"

#include <string_view>

namespace host::win32 {

// Writes `line` and a line end to `handle` (the standard error handle), if
// the process has one: a saver started by Windows has none, and a message box
// would block the screen with no one to answer it.
void WriteErrorLine(HANDLE handle, std::string_view line);

}  // namespace host::win32
