// The invisible pointer: a 1 by 1 cursor with an empty mask.
#pragma once

#include <X11/Xlib.h>

#include "host/x11/x_resources.h"

namespace host::x11 {

// Its pixmap and the cursor are made through XCB on Xlib's own connection:
// Xlib hands each bitmap it makes (XCreatePixmap of depth 1,
// XCreateBitmapFromData) and each XCreatePixmapCursor to libXcursor, which
// it loads for that, and libXcursor reads ~/.Xdefaults and looks the
// bitmap's hash up in every cursor theme's index.theme (seen with strace).
CursorHandle MakeBlankCursor(Display* display, Window window);

}  // namespace host::x11
