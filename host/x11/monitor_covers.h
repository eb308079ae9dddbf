// The saver's own window covers the primary monitor alone, as a maximized
// window does, so the butterfly never flies where no monitor shows it. Each
// other monitor gets a plain cover: an override-redirect window of the
// background colour, drawn by the server alone, that shows no pointer and
// takes keys, clicks and moves for the form's window. The layout is read
// again after each change the server tells of.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "host/x11/monitor_layout.h"
#include "host/x11/x_resources.h"

namespace host::x11 {

class MonitorCovers {
 public:
  // Reads the layout and asks RandR, where the server has it, to tell of
  // its changes. Covers are made at the show.
  explicit MonitorCovers(Display* display);

  const MonitorLayout& layout() const { return layout_; }
  // Whether `event` may have changed the monitors: RandR's screen change,
  // or the root's new size. Xlib's own screen size is brought up to date.
  bool IsLayoutChange(XEvent& event) const;
  // Reads the layout again and makes or drops the covers to match; true
  // when it changed.
  bool Follow();
  // Maps the covers, filled with `background_pixel`, beneath `form`.
  void Show(unsigned long background_pixel, Window form);
  // Puts the covers back just beneath `form`, which has just been raised.
  void StackBelow(Window form) const;
  // The blank pointer over the covers while the form's is blank.
  void ShowPointer(bool shown);
  bool Holds(Window window) const;

 private:
  void Place();
  // The cursor the covers show now: None (the root's) or the blank one,
  // made the first time it is wanted.
  Cursor Pointer();

  Display* display_;
  int randr_event_base_ = -1;  // -1: no RandR
  MonitorLayout layout_;
  std::vector<WindowHandle> covers_;  // one for each of layout_.others once shown
  Window form_ = None;                // set at the show
  unsigned long background_pixel_ = 0;
  bool pointer_shown_ = true;
  CursorHandle blank_cursor_;
};

}  // namespace host::x11
