/*
 * Turns a Win32 error code into UTF-8 text in a fixed buffer, falling back to the number, and ends
 * in the host's run-time error.
 */
#include "host/win32/system_error.h"

#include <iterator>
#include <string>

#include "host/form_host.h"

namespace host::win32 {

SystemMessage::SystemMessage(DWORD error) {
  // MAX_WIDTH_MASK joins the message's lines; what is left at the end is a
  // blank or a line end.
  wchar_t wide[256];
  // Inserts such as %1 stay as they are, since no arguments are passed for them.
  DWORD count = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
      nullptr, error, 0, wide, static_cast<DWORD>(std::size(wide)), nullptr);
  while (count > 0 &&
         (wide[count - 1] == L' ' || wide[count - 1] == L'\r' || wide[count - 1] == L'\n'))
    --count;
  // Zero here, whether from no message or from text too long for text_, leads to the numeric form.
  const int bytes = count == 0
                        ? 0
                        : WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(count), text_,
                                              static_cast<int>(sizeof text_), nullptr, nullptr);
  if (bytes > 0) {
    length_ = static_cast<std::size_t>(bytes);
    return;
  }
  constexpr std::string_view kError = "error ";
  for (char c : kError) text_[length_++] = c;
  // Ten digits hold the largest DWORD, 4294967295.
  char digits[10];
  std::size_t n = 0;
  // Digits come lowest first, so 1400 is stored as 0041 and copied out backwards; do-while gives 0
  // its one digit.
  do {
    digits[n++] = static_cast<char>('0' + error % 10);
    error /= 10;
  } while (error != 0);
  while (n > 0) text_[length_++] = digits[--n];
}

void SystemFailure(std::string_view what, DWORD error) {
  RunTimeError(std::string(what).append(": ").append(SystemMessage(error).text()));
}

}  // namespace host::win32
