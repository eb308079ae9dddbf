// What the screen shows, read back with XGetImage, and the pointer the
// server shows.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>

#include "tests/support/sprite_finder.h"

namespace x11_test {

using test_support::Frames;
using test_support::kGrey;
using test_support::Screenshot;
using test_support::SpriteSeen;

Screenshot Capture(Display* display);

// A rectangle of the screen, in pixels.
struct Rect {
  int x, y, width, height;
  bool Contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  bool operator==(const Rect&) const = default;
};

// The part of `screen` inside `rect`, which lies within it.
Screenshot Crop(const Screenshot& screen, const Rect& rect);

// True when the pointer's current image is wholly transparent (XFixes).
bool PointerIsBlank(Display* display);

// Watches, on a connection of its own, how the pointer shown changes from its
// making on. The window under the pointer sets it: a program that shows the
// pointer again itself changes it while its window is still up; one that
// ends at once leaves it to change only as its window goes.
class PointerWatch {
 public:
  explicit PointerWatch(const std::string& display_name);
  ~PointerWatch();
  PointerWatch(const PointerWatch&) = delete;
  PointerWatch& operator=(const PointerWatch&) = delete;

  // Once `window` has been unmapped or destroyed: whether the pointer shown
  // changed before that. Waits up to `limit` for it.
  bool ChangedBeforeUnmapOf(Window window, std::chrono::milliseconds limit);

 private:
  Display* display_ = nullptr;
  int cursor_notify_ = 0;  // the XFixesCursorNotify event type
};

}  // namespace x11_test
