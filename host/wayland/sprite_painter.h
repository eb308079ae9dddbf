// Shows the sprite on the saver's window as a sub-surface of its own: each
// change of place moves it, each change of picture attaches that picture's
// buffer, and the compositor redraws only the old and the new rectangle. The
// window's own surface is never drawn again after its first fill.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/platform.h"
#include "host/wayland/geometry.h"
#include "host/wayland/globals.h"
#include "host/wayland/shm_buffer.h"
#include "host/wayland/sprite_picture.h"

namespace host::wayland {

class SpritePainter {
 public:
  SpritePainter() = default;
  // `window` is the saver window's surface; `rgb` its colour.
  SpritePainter(const Globals& globals, wl_surface* window, std::uint32_t rgb);

  void Want(const SpriteState& sprite) { wanted_ = sprite; }
  // Sends what changed since the last call; true when the window's surface
  // must be committed for it to show. `inner` is the window's size in
  // buffer pixels, `window` in surface coordinates.
  bool Paint(DisplayScale scale, PixelSize inner, LogicalSize window);

 private:
  struct Placed {
    const SpritePicture* picture = nullptr;
    const ShmBuffer* buffer = nullptr;
    int buffer_scale = 1;       // the sprite surface's, as last set
    int x = 0, y = 0;           // surface coordinates
    int width = 0, height = 0;  // the viewport's destination; 0: none
    // The viewport's source (x, y, width, height); a width of 0: none.
    std::array<wl_fixed_t, 4> source{};
    bool operator==(const Placed&) const = default;
  };
  bool PaintWhole(PixelSize inner);

  const Globals* globals_ = nullptr;
  wl_surface* window_ = nullptr;
  std::uint32_t rgb_ = 0;
  SurfacePtr surface_;
  SubsurfacePtr subsurface_;
  ViewportPtr viewport_;
  SpriteState wanted_;
  Placed drawn_;
  std::vector<ShmBuffer> whole_;  // the naive build's window-sized buffers
  bool whole_painted_ = false;
  SpriteState painted_;
  PixelSize painted_size_;
};

}  // namespace host::wayland
