// Win32 failures in the system's own words.
#pragma once

#include "host/win32/win32_api.h"

#include <cstddef>
#include <string_view>

namespace host::win32 {

// The system's message for `error` (a GetLastError code), as FormatMessageW
// gives it in the user's language, in UTF-8 on one line; "error N" for a code
// the system has no message for. Composed in place, without allocating.
class SystemMessage {
 public:
  explicit SystemMessage(DWORD error);
  std::string_view text() const { return {text_, length_}; }

 private:
  char text_[512];
  std::size_t length_ = 0;
};

// The run-time error for a Win32 call that failed: "`what`: <the system's
// message for `error`>". The default reads GetLastError() before anything
// else can change it.
[[noreturn]] void SystemFailure(std::string_view what, DWORD error = GetLastError());

}  // namespace host::win32
