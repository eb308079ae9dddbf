// A surface's plain colour: a few pixels stretched over it by the viewporter
// (sent once, whatever the size), or, on a compositor without one, a buffer
// of the surface's full size.
#pragma once

#include <cstdint>

#include "host/wayland/geometry.h"
#include "host/wayland/globals.h"
#include "host/wayland/shm_buffer.h"

namespace host::wayland {

class Backdrop {
 public:
  Backdrop(const Globals& globals, wl_surface* surface, std::uint32_t rgb);

  // Covers the surface, `size` in surface coordinates at `scale`, with the
  // colour; the caller commits.
  void Fill(LogicalSize size, int scale);

 private:
  const Globals& globals_;
  wl_surface* surface_;
  std::uint32_t rgb_;
  ViewportPtr viewport_;
  BufferPtr single_pixel_;
  ShmBuffer buffer_;
  bool attached_ = false;
};

}  // namespace host::wayland
