// weston with its desktop shell, pictures through its weston_screenshooter
// (weston's own weston-screenshooter client: Debian ships no XML of that
// protocol, and weston grants it only with the debug protocol on). It has
// no seat headless, no way for a test to give input, and no close of its
// own for a client's window: none of its shells calls
// weston_desktop_surface_close.
#pragma once

#include "tests/host/wayland/e2e/compositor.h"

namespace wayland_test {

class Weston : public Compositor {
 public:
  explicit Weston(CompositorOptions options = {});
  ~Weston() override { End(); }

  // weston-screenshooter's PNG of every output.
  Screenshot Capture() const override;
};

}  // namespace wayland_test
