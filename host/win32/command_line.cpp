#include "host/win32/command_line.h"

namespace host::win32 {
namespace {
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
}  // namespace

std::wstring_view ArgumentsOf(std::wstring_view command_line) {
  // As CreateProcess and CommandLineToArgvW read the program's path: one that
  // starts with a quote ends at the next quote, any other at the first blank.
  // The screen-saver settings start the saver with a quoted long path or an
  // unquoted short one.
  std::size_t end = 0;
  if (!command_line.empty() && command_line[0] == L'"') {
    const std::size_t close = command_line.find(L'"', 1);
    end = close == std::wstring_view::npos ? command_line.size() : close + 1;
  } else {
    while (end < command_line.size() && !IsBlank(command_line[end])) ++end;
  }
  while (end < command_line.size() && IsBlank(command_line[end])) ++end;
  command_line.remove_prefix(end);
  return command_line;
}

}  // namespace host::win32
