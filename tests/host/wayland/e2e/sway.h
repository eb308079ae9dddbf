// A private headless sway for one test: run as `nobody` (sway refuses root)
// in a 0700 runtime directory of its own, with a config of the test's own, a
// virtual keyboard and pointer held for the whole run (wayvnc's, on a Unix
// socket nobody connects to: without them the seat has no keyboard and no
// pointer at all), and a log of its window events.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/sprite_finder.h"

namespace wayland_test {

using test_support::ChildProcess;
using test_support::milliseconds;
using test_support::Screenshot;
using test_support::TempDir;

struct SwayOptions {
  int outputs = 1;
  int width = 640, height = 480;  // of each output, in pixels
  int scale = 1;
};

class Sway {
 public:
  explicit Sway(SwayOptions options = {});
  ~Sway();
  Sway(const Sway&) = delete;
  Sway& operator=(const Sway&) = delete;

  // The compositor's socket, as an absolute path (a WAYLAND_DISPLAY).
  const std::string& socket() const { return socket_; }
  // The environment of a client: WAYLAND_DISPLAY and SWAYSOCK for this
  // sway, no DISPLAY, and these changes.
  std::vector<std::string> ClientEnvironment(std::map<std::string, std::string> changes = {}) const;

  // swaymsg: a command's success, or a query's reply (JSON, empty on failure).
  bool Command(const std::string& command) const;
  std::string Query(const std::string& type) const;
  // What the outputs show, in pixels (grim, which captures physical pixels
  // whatever the scale), with the pointer drawn in when `with_pointer`.
  Screenshot Capture(bool with_pointer = false) const;
  // How many windows with this app id sway has mapped, and closed, so far.
  int WindowsMapped(const std::string& app_id) const { return WindowEvents("new", app_id); }
  int WindowsClosed(const std::string& app_id) const { return WindowEvents("close", app_id); }
  // Ends sway at once, as a crash would.
  void Kill();

 private:
  int WindowEvents(const std::string& change, const std::string& app_id) const;

  TempDir dir_;  // sway's runtime directory and home, owned by nobody
  std::string socket_;
  std::string ipc_socket_;
  std::unique_ptr<ChildProcess> sway_;
  std::unique_ptr<ChildProcess> window_events_;
  std::unique_ptr<ChildProcess> input_holder_;
};

}  // namespace wayland_test
