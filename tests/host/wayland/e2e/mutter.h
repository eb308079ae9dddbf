// GNOME's mutter, headless, in a D-Bus session of its own with PipeWire and
// WirePlumber beside it: pictures and input through mutter's own screen cast
// and remote desktop interfaces (mutter_remote.py, which holds one session
// for the whole run), and the window-close key bound to F4 alone, so that
// a test can have mutter close a window without a modifier the window would
// see first.
#pragma once

#include "tests/host/wayland/e2e/compositor.h"

namespace wayland_test {

class Mutter : public Compositor {
 public:
  explicit Mutter(CompositorOptions options = {});
  ~Mutter() override { End(); }

  // The latest frame of the screen cast, pointer drawn in.
  Screenshot Capture() const override;
  bool Give(const Input& input) const override;
  // mutter closes the focused window; the tests' only window is the saver.
  bool CloseWindows(const std::string& app_id) const override;
  // Ends mutter alone, as a crash would: its bus stays.
  void Kill() override;

 private:
  // One request to mutter_remote.py; its reply.
  std::string Ask(const std::string& request) const;
};

}  // namespace wayland_test
