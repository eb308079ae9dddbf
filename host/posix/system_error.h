// POSIX calls that fail, in the system's own words.
#pragma once

#include <string_view>

namespace host::posix {

// The run-time error for a call that failed: "`what`: <strerror(errno)>".
[[noreturn]] void SystemFailure(std::string_view what);

}  // namespace host::posix
