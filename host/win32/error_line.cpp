/*
 * Puts one line of text and its CR LF on a handle, doing nothing without a usable handle and
 * giving up silently when a write fails.
 */
#include "host/win32/error_line.h"

namespace host::win32 {
namespace {
void WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
    // A write may take only part of the chunk; stopping at zero bytes keeps the loop from
    // spinning.
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}
}  // namespace

void WriteErrorLine(HANDLE handle, std::string_view line) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  WriteAll(handle, line);
  WriteAll(handle, "\r\n");
}

}  // namespace host::win32
