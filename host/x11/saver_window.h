// The saver's one window: borderless, over the whole screen, above everything,
// in no task bar; and the keyboard and pointer grabs it takes once mapped and
// keeps asking for while another client holds them.
#pragma once

#include <X11/Xlib.h>

#include "host/platform.h"
#include "host/scene_description.h"
#include "host/x11/x_resources.h"

namespace host::x11 {

class SaverWindow {
 public:
  // Created unmapped at 0, 0 with `size` (the root window's).
  SaverWindow(Display* display, const WindowRecord& record, unsigned long background_pixel,
              PixelSize size);

  Window id() const { return window_.get(); }
  bool exists() const { return window_.get() != None; }

  // Maps the window and, once the server has mapped it, grabs the keyboard
  // and the pointer.
  void MapAndGrab();
  // Asks again for a grab that another client held at the last try; does
  // nothing once both are had. Never waits beyond the server's reply.
  void TakeMissingGrabs();
  // Puts the window back above every other top-level window. A raise of the
  // top window changes nothing and the server tells no one of it.
  void Raise();
  // The normal pointer, or an invisible one while the display counter is
  // below 0. The cursor belongs to the window, so the pointer shows again
  // when the window goes, however the process ends.
  void ShowPointer(bool shown);  // the blank cursor is made the first time
  void Resize(PixelSize size);
  bool IsDeleteRequest(const XClientMessageEvent& message) const;
  // Another client destroyed the window: nothing is freed, no request names
  // it again.
  void Vanished() { window_.Forget(); }
  // Destroys the window and sees the server do it, waiting a moment at most.
  void Destroy();

 private:
  Display* display_;
  WindowHandle window_;
  CursorHandle blank_cursor_;
  Atom wm_protocols_ = None;
  Atom wm_delete_window_ = None;
  bool mapped_ = false;
  bool keyboard_grabbed_ = false;
  bool pointer_grabbed_ = false;
  bool keyboard_missing_told_ = false;
  bool pointer_missing_told_ = false;
};

}  // namespace host::x11
