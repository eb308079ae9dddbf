#include "host/x11/display_connection.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xproto.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "host/diagnostics.h"
#include "host/exit_status.h"

namespace host::x11 {
namespace {
Window window_that_may_vanish = None;
// The range of ids this connection makes its resources in.
XID own_id_base = 0, own_id_mask = 0;

bool GoneWindow(const XErrorEvent& error) {
  if (error.error_code != BadWindow && error.error_code != BadDrawable) return false;
  // Any client may destroy any window, the saver's own covers included;
  // the saver itself never uses a window of its own after destroying it.
  // Its requests sent before it read the DestroyNotify then fail, and the
  // DestroyNotify says what to do.
  const bool own = own_id_mask != 0 && (error.resourceid & ~own_id_mask) == own_id_base;
  return own || (error.resourceid == window_that_may_vanish && window_that_may_vanish != None);
}

// Xlib calls these; nothing may unwind through it, so they end the process
// themselves with _exit (no core dump, no destructors talking to the server).
int OnProtocolError(Display* display, XErrorEvent* error) {
  if (GoneWindow(*error)) return 0;
  // The only events the saver sends are refusals to a selection's requestor,
  // whose window may have gone since it asked.
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  char text[160];
  XGetErrorText(display, error->error_code, text, sizeof text);
  WriteToStandardError(
      DiagnosticLine::RunTimeError({"the X server refused a request: ", text}).text());
  _exit(kExitError);
}

int OnConnectionLost(Display*) {
  Warn({"lost the connection to the X server"});
  _exit(kExitError);
}
}  // namespace

DisplayPtr OpenDisplay(std::string& why_not) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    why_not = "no X display (DISPLAY is not set)";
    return nullptr;
  }
  DisplayPtr display(XOpenDisplay(name));
  if (!display) {
    why_not = std::string("cannot open the X display \"") + name + "\"";
    return nullptr;
  }
  // A write to a server that has gone would raise SIGPIPE and end the process
  // without a word; ignored, the write fails and the lost connection is
  // reported as such.
  signal(SIGPIPE, SIG_IGN);
  const xcb_setup_t* setup = xcb_get_setup(XGetXCBConnection(display.get()));
  own_id_base = setup->resource_id_base;
  own_id_mask = setup->resource_id_mask;
  XSetErrorHandler(OnProtocolError);
  XSetIOErrorHandler(OnConnectionLost);
  return display;
}

void SetWindowThatMayVanish(Window window) { window_that_may_vanish = window; }

}  // namespace host::x11
