#include "host/win32/command_line.h"

#include "host/win32/win32_api.h"

namespace host::win32 {
namespace {
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
}  // namespace

std::wstring_view ArgumentsOf(std::wstring_view command_line) {
  // The C runtime's reading of argv[0]: quotes only group (no escapes in a
  // path), and the path ends at the first blank outside them. The screen-saver
  // settings start the saver with a quoted long path or an unquoted short one.
  std::size_t i = 0;
  bool quoted = false;
  for (; i < command_line.size(); ++i) {
    if (command_line[i] == L'"')
      quoted = !quoted;
    else if (!quoted && IsBlank(command_line[i]))
      break;
  }
  while (i < command_line.size() && IsBlank(command_line[i])) ++i;
  return command_line.substr(i);
}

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

}  // namespace host::win32
