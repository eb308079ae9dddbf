/*
 * Reads the root window into plain RGB pixels and checks the pointer through XFixes. Capture
 * produces row-by-row screenshots, and Crop keeps that layout. PointerWatch collects events on its
 * own connection from construction on, so it must exist before the change a test wants to see.
 */
#include "tests/host/x11/e2e/screen.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <memory>
#include <stdexcept>

namespace x11_test {
namespace {
// XDestroyImage frees the pixel data along with the structure, also when an exception leaves
// Capture.
struct ImageFree {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
}  // namespace

Screenshot Capture(Display* display) {
  // The root's size now: RandR may have changed it since the connection
  // was opened.
  XWindowAttributes root;
  XGetWindowAttributes(display, DefaultRootWindow(display), &root);
  Screenshot shot{root.width, root.height, {}};
  std::unique_ptr<XImage, ImageFree> image(
      XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(shot.width),
                static_cast<unsigned>(shot.height), AllPlanes, ZPixmap));
  if (!image) throw std::runtime_error("XGetImage failed");
  shot.rgb.resize(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height));
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      shot.rgb[static_cast<std::size_t>(y * shot.width + x)] =
          static_cast<std::uint32_t>(XGetPixel(image.get(), x, y) & 0xFFFFFF);
  return shot;
}

Screenshot Crop(const Screenshot& screen, const Rect& rect) {
  Screenshot part{rect.width, rect.height, {}};
  // Rows go in top to bottom, so for a rect at (10, 20) sized 3 by 2, rgb[4] is screen pixel (11,
  // 21).
  for (int y = rect.y; y < rect.y + rect.height; ++y)
    for (int x = rect.x; x < rect.x + rect.width; ++x) part.rgb.push_back(screen.at(x, y));
  return part;
}

bool PointerIsBlank(Display* display) {
  int event_base = 0, error_base = 0;
  if (!XFixesQueryExtension(display, &event_base, &error_base))
    throw std::runtime_error("no XFixes");
  int major = 4, minor = 0;
  XFixesQueryVersion(display, &major, &minor);
  XFixesCursorImage* cursor = XFixesGetCursorImage(display);
  if (cursor == nullptr) throw std::runtime_error("no cursor image");
  bool blank = true;
  // Alpha is the top byte of each 32-bit ARGB pixel: opaque black, 0xFF000000, gives 255 and ends
  // the loop as not blank.
  for (int i = 0; i < cursor->width * cursor->height && blank; ++i)
    blank = (cursor->pixels[i] >> 24) == 0;
  XFree(cursor);
  return blank;
}

PointerWatch::PointerWatch(const std::string& display_name)
    : display_(XOpenDisplay(display_name.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("cannot open " + display_name);
  int error_base = 0;
  if (!XFixesQueryExtension(display_, &cursor_notify_, &error_base))
    throw std::runtime_error("no XFixes");
  // The server assigns extension event numbers at run time, so the type is the base it reported
  // plus the XFixes offset.
  cursor_notify_ += XFixesCursorNotify;
  int major = 4, minor = 0;
  XFixesQueryVersion(display_, &major, &minor);
  const Window root = DefaultRootWindow(display_);
  XSelectInput(display_, root, SubstructureNotifyMask);
  XFixesSelectCursorInput(display_, root, XFixesDisplayCursorNotifyMask);
  // Both selections must reach the server before the test goes on, or an early change would go
  // unreported.
  XSync(display_, False);
}

PointerWatch::~PointerWatch() { XCloseDisplay(display_); }

bool PointerWatch::ChangedBeforeUnmapOf(Window window, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool changed = false;
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == cursor_notify_) changed = true;
      // Events on one connection arrive in server order, so a cursor change queued after this one
      // is not counted.
      if ((event.type == UnmapNotify && event.xunmap.window == window) ||
          (event.type == DestroyNotify && event.xdestroywindow.window == window))
        return changed;
    }
    pollfd readable{ConnectionNumber(display_), POLLIN, 0};
    // The short timeout lets the outer loop recheck the deadline even when no event comes.
    poll(&readable, 1, 20);
  }
  throw std::runtime_error("the window was never unmapped");
}

}  // namespace x11_test
