// A surface's plain colour: a few pixels stretched over it by the viewporter
// (sent once, whatever the size), or, on a compositor without one, a buffer
// of the surface's full size.
#pragma once

#include <cstdint>

#include "host/wayland/globals.h"
#include "host/wayland/shm_buffer.h"

namespace host::wayland {

struct LogicalSize {
  int width = 0, height = 0;
  bool operator==(const LogicalSize&) const = default;
};

// 0xRRGGBB from a form's BackColor (&H00BBGGRR&).
std::uint32_t RgbFromBackColor(std::uint32_t back_color);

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
