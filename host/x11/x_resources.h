// Owners for the X resources the saver creates: each frees its resource on
// the server when it goes, so no code path leaks a pixmap, cursor or GC.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <utility>

namespace host::x11 {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

template <typename Id, int (*Free)(Display*, Id)>
class XOwned {
 public:
  XOwned() = default;
  XOwned(Display* display, Id id) : display_(display), id_(id) {}
  ~XOwned() { Reset(); }
  XOwned(XOwned&& other) noexcept : display_(other.display_), id_(std::exchange(other.id_, Id{})) {}
  XOwned& operator=(XOwned&& other) noexcept {
    if (this != &other) {
      Reset();
      display_ = other.display_;
      id_ = std::exchange(other.id_, Id{});
    }
    return *this;
  }
  XOwned(const XOwned&) = delete;
  XOwned& operator=(const XOwned&) = delete;

  Id get() const { return id_; }
  // Gives the resource up without freeing it: for one the server has already
  // destroyed.
  void Forget() { id_ = Id{}; }
  void Reset() {
    if (id_ != Id{}) Free(display_, std::exchange(id_, Id{}));
  }

 private:
  Display* display_ = nullptr;
  Id id_{};
};

using WindowHandle = XOwned<Window, XDestroyWindow>;
using PixmapHandle = XOwned<Pixmap, XFreePixmap>;
using CursorHandle = XOwned<Cursor, XFreeCursor>;
using GcHandle = XOwned<GC, XFreeGC>;

}  // namespace host::x11
