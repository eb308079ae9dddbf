#include "host/win32/dpi.h"

#include "host/win32/handles.h"

namespace host::win32 {
namespace {
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// GetDpiForWindow exists from Windows 10 1607 on; looked up at run time so the
// saver still starts where it is missing.
GetDpiForWindowFunction FindGetDpiForWindow() {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  // Through a generic function pointer: FARPROC has a different signature.
  return reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetDpiForWindow")));
}
}  // namespace

UINT WindowDpi(HWND window) {
  static const GetDpiForWindowFunction get_dpi_for_window = FindGetDpiForWindow();
  if (window != nullptr && get_dpi_for_window != nullptr) {
    if (const UINT dpi = get_dpi_for_window(window); dpi != 0) return dpi;
  }
  // A per-monitor aware process sees the system DPI here, unscaled.
  const UniqueScreenDc screen(GetDC(nullptr));
  const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace host::win32
