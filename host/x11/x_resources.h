// Owners for the X resources the saver creates: each frees its resource on
// the server when it goes, so no code path leaks a pixmap, cursor or GC. The
// connection is the one exception: the process's end closes it.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <utility>

namespace host::x11 {

// Not XCloseDisplay: it waits for the server to answer a sync, and while
// another client holds a server grab the server answers no one else, so the
// exit would last as long as that grab (for ever, from a client stopped in a
// debugger). The connection goes last, just before the process ends, and
// then the kernel closes the socket: the server frees all that the client
// made, as after kill -9 (close-down mode DestroyAll, the default), and
// releases its grabs and its selection. Until then the Display stays
// reachable here: kept to the end, not lost.
struct DisplayLeftToTheExit {
  void operator()(Display* display) const { kept = display; }
  static inline Display* kept = nullptr;
};
using DisplayPtr = std::unique_ptr<Display, DisplayLeftToTheExit>;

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
