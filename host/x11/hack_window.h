// xscreensaver's way of running a display mode (a "hack"): the daemon, or
// its settings dialog for the preview, makes the window and passes its id,
// in $XSCREENSAVER_WINDOW or as `--window-id ID` after the command. The
// saver then only draws in that window: the daemon keeps the window, the
// keyboard, the pointer and the stacking, and ends the hack with SIGTERM.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/platform.h"
#include "host/x11/draw_target.h"

namespace host::x11 {

// The window the saver is asked to draw in, as it was given.
struct HackWindowRequest {
  std::string_view from;     // "--window-id" or "XSCREENSAVER_WINDOW"
  std::string given;         // the text given, for the error line
  std::optional<Window> id;  // none when `given` is no window id
};

// Looks for `--window-id ID` or `-window-id ID` (or either with `=ID`) among
// the words after the first (the run switch) of the argument string, then at
// `environment`, the value of $XSCREENSAVER_WINDOW (null or empty: not set).
// Of several --window-id the last counts: xscreensaver's settings append
// theirs.
std::optional<HackWindowRequest> FindHackWindowRequest(std::string_view command,
                                                       const char* environment);

class HackWindow final : public DrawTarget {
 public:
  // Watches the window's size, exposures and end, and reads its visual and
  // size; none when `id` is not a window this saver can draw in.
  static std::unique_ptr<HackWindow> Adopt(Display* display, Window id);

  Window id() const override { return id_; }
  Visual* visual() const override { return visual_; }
  int depth() const override { return depth_; }
  // A hack's inner area is the window it was given, whatever its size.
  PixelSize size() const override { return size_; }
  bool given() const override { return true; }
  // Starts showing the saver in it: the window's background becomes the
  // saver's, so the server fills what is exposed with it, as in the saver's
  // own window.
  void Show(unsigned long background_pixel) override;
  void Configure(const XConfigureEvent& event) override;
  void Vanished() override { gone_ = true; }
  // Stops watching it; the window itself is the daemon's to destroy.
  void Release(bool can_send) override;

  HackWindow(Display* display, Window id, const XWindowAttributes& attributes);

 private:
  Display* display_;
  Window id_;
  Visual* visual_;
  int depth_;
  PixelSize size_;
  bool gone_ = false;
};

}  // namespace host::x11
