// Text between the host's UTF-8 and the UTF-16 of the Win32 calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::win32 {

// A lone surrogate becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);
// NUL-terminated, for a Win32 call; malformed UTF-8 becomes U+FFFD.
std::vector<wchar_t> ToUtf16(std::string_view text);

}  // namespace host::win32
