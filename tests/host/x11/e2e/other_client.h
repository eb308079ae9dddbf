// Another X client of the test's own with one window, black and
// override-redirect: what a notification, an open menu or a virtual
// machine's window is to the saver.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>

namespace x11_test {

class OtherClient {
 public:
  OtherClient(const std::string& display_name, int x, int y, int width, int height);
  ~OtherClient();
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  Display* display() const { return display_; }
  Window window() const { return window_; }
  // Each returns once the server has done it.
  void MapRaised();
  void Unmap();
  // Puts the focus on its own window (without a window manager the focus
  // otherwise follows the pointer root, and keys would reach the saver with
  // no grab at all) and grabs the keyboard and the pointer on it; true when
  // both grabs were had.
  bool HoldInput();
  // Maps its window and puts the focus on it, with no grab: keys then reach
  // the saver only while it holds the keyboard.
  void TakeFocus();
  void LetGoOfInput();

 private:
  Display* display_ = nullptr;
  Window window_ = None;
};

// The top-level window highest in the stack.
Window TopWindow(Display* display);

// The next event of `type` that comes on the connection, or none after
// `limit`; the events before it are dropped.
std::optional<XEvent> WaitForEvent(Display* display, int type, std::chrono::milliseconds limit);

}  // namespace x11_test
