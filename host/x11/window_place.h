// A top-level window of the saver's (its own, or a cover) kept where the
// saver put it: another client may move or resize it.
#pragma once

#include <X11/Xlib.h>

#include "host/x11/monitor_layout.h"

namespace host::x11 {

// The window's latest ConfigureNotify says it stands elsewhere than `area`;
// the saver's own placing comes back as one that matches.
inline bool StandsElsewhere(const XConfigureEvent& event, const ScreenArea& area) {
  return event.x != area.x || event.y != area.y || event.width != area.width ||
         event.height != area.height || event.border_width != 0;
}

// Back over `area`, without a border.
inline void PutInPlace(Display* display, Window window, const ScreenArea& area) {
  XWindowChanges place{};
  place.x = area.x;
  place.y = area.y;
  place.width = area.width;
  place.height = area.height;
  XConfigureWindow(display, window, CWX | CWY | CWWidth | CWHeight | CWBorderWidth, &place);
}

}  // namespace host::x11
