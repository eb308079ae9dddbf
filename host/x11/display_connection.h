// The connection to the X server and what happens when it fails.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "host/x11/x_resources.h"

namespace host::x11 {

// Opens the display $DISPLAY names, with the saver's error handlers; without
// one, null and `why_not` says why ("no X display (DISPLAY is not set)").
DisplayPtr OpenDisplay(std::string& why_not);

// The window of another client's that the saver draws in, which may be
// destroyed at any moment: requests on it that fail because it is gone are
// not errors (its DestroyNotify follows). The same holds for every window of
// the saver's own.
void SetWindowThatMayVanish(Window window);

}  // namespace host::x11
