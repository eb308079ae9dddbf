/*
 * Drives a second X connection that tests use to cover the screen or take focus and grabs. Xlib
 * only buffers requests, so each state change ends in XSync, and other connections then see its
 * effect. HoldInput builds on TakeFocus, which builds on MapRaised. The two free functions work on
 * whichever connection they are given.
 */
#include "tests/host/x11/e2e/other_client.h"

#include <poll.h>

#include <stdexcept>

namespace x11_test {

OtherClient::OtherClient(const std::string& display_name, int x, int y, int width, int height)
    : display_(XOpenDisplay(display_name.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("cannot open " + display_name);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
  window_ = XCreateWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XSync(display_, False);
}

OtherClient::~OtherClient() { XCloseDisplay(display_); }

void OtherClient::MapRaised() {
  XMapRaised(display_, window_);
  XSync(display_, False);
}

void OtherClient::Unmap() {
  XUnmapWindow(display_, window_);
  XSync(display_, False);
}

void OtherClient::TakeFocus() {
  MapRaised();
  XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
}

bool OtherClient::HoldInput() {
  TakeFocus();
  // Both grabs are tried even if the first fails, so false can still leave one held; LetGoOfInput
  // releases either.
  const bool keyboard = XGrabKeyboard(display_, window_, False, GrabModeAsync, GrabModeAsync,
                                      CurrentTime) == GrabSuccess;
  const bool pointer =
      XGrabPointer(display_, window_, False,
                   ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                   GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  XSync(display_, False);
  return keyboard && pointer;
}

void OtherClient::LetGoOfInput() {
  // The focus stays on its window: keys reach the saver only through a grab.
  XUngrabKeyboard(display_, CurrentTime);
  XUngrabPointer(display_, CurrentTime);
  XSync(display_, False);
}

Window TopWindow(Display* display) {
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  Window top = None;
  // XQueryTree lists children bottom to top, unmapped ones included, so of three the topmost is
  // children[2].
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) &&
      children != nullptr) {
    if (count > 0) top = children[count - 1];
    XFree(children);
  }
  return top;
}

std::optional<XEvent> WaitForEvent(Display* display, int type, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Xlib's own queue is emptied before polling, because poll sees only the socket and would
    // sleep past events already read.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == type) return event;
    }
    // Recomputed each round so that unrelated events don't extend the wait: with a limit of 500 ms
    // and one arriving at 200, the next poll gets 300.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{ConnectionNumber(display), POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) != 1)
      return std::nullopt;
  }
}

}  // namespace x11_test
