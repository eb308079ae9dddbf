// The connection to the X server and what happens when it fails.
#pragma once

#include <X11/Xlib.h>

#include "host/x11/x_resources.h"

namespace host::x11 {

// Opens the display $DISPLAY names, with the saver's error handlers. Without
// one it prints one line and ends the process with status 1.
DisplayPtr OpenDisplay();

// The window another client may destroy at any moment: requests on it that
// fail because it is gone are not errors (its DestroyNotify follows).
void SetWindowThatMayVanish(Window window);

}  // namespace host::x11
