// Which Linux host the saver runs on: Wayland when the environment names a
// compositor and it accepts the connection, else X11 (GLFW chooses its
// platform at run time the same way); FLITTERPANE_HOST=x11|wayland forces
// one.
#pragma once

#include <optional>
#include <string>

namespace host {

struct HostChoice {
  bool wayland = false;  // try the compositor first
  bool x11 = false;      // then the X server
  bool forced = false;   // FLITTERPANE_HOST named the one host
};

// From FLITTERPANE_HOST (null or empty: the usual choice) and whether
// WAYLAND_DISPLAY or WAYLAND_SOCKET names a compositor. Nothing when
// FLITTERPANE_HOST holds anything else.
std::optional<HostChoice> ChooseHost(const char* forced, bool compositor_named);

// What a start on no host at all says (after "Flitterpane: "): why there was
// no compositor (or none was tried) and why no X display, as far as the
// choice tried them.
std::string NoHostLine(const HostChoice& choice, const std::string& why_no_compositor,
                       const std::string& why_no_x_display);

}  // namespace host
