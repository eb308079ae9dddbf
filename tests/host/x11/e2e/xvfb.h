// A private X server for one test, on a display number it picks itself
// (-displayfd), with the test's own connection to it.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace x11_test {

using test_support::ChildProcess;
using test_support::EnvironmentWith;
using test_support::milliseconds;
using test_support::RunTool;
using test_support::TempDir;

class Xvfb {
 public:
  // `screens` screens of this size; the test's connection is to screen 0.
  Xvfb(int width, int height, int screens = 1);
  // Another X server: `command` with the display number's descriptor added,
  // run with these `environment` changes (Xephyr's DISPLAY, say).
  Xvfb(std::vector<std::string> command, const std::map<std::string, std::string>& environment);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  const std::string& name() const { return name_; }  // ":N"
  Display* display() const { return display_; }
  Window root() const { return DefaultRootWindow(display_); }
  int width() const;
  int height() const;

  // The next top-level window mapped (seen as MapNotify on the root, which
  // the connection watches from the start), or None after `limit`.
  Window WaitForMap(milliseconds limit);
  // After the clients that could have mapped a window have ended: whether
  // any did, since the last WaitForMap.
  bool AnyWindowMapped();
  // Ends the server at once, as a crash would; the test's connection is
  // closed first.
  void Kill();

 private:
  void Start(std::vector<std::string> command,
             const std::map<std::string, std::string>& environment);

  pid_t pid_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

}  // namespace x11_test
