// The display's dots per inch, for twips per pixel.
#pragma once

#include "host/win32/win32_api.h"

namespace host::win32 {

// The DPI of the monitor `window` is on (96 on a plain display, 120 at 125 %).
// Before the window exists, or on Windows before 10 (1607), the system DPI,
// which is the primary monitor's.
UINT WindowDpi(HWND window);

}  // namespace host::win32
