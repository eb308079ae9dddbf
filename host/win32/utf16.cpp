/*
 * Converts in two passes, the first measuring and the second filling a buffer of that size. Empty
 * or unconvertible text gives an empty result.
 */
#include "host/win32/utf16.h"

#include "host/win32/win32_api.h"

namespace host::win32 {

std::string ToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

std::vector<wchar_t> ToUtf16(std::string_view text) {
  const int length = static_cast<int>(text.size());
  const int units =
      text.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  // One unit beyond the text stays zero as the terminator, so data() is a valid empty string even
  // when nothing was converted.
  std::vector<wchar_t> wide(static_cast<std::size_t>(units > 0 ? units : 0) + 1, L'\0');
  if (units > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), units);
  return wide;
}

}  // namespace host::win32
