// A decoded picture as the Wayland host shows it: its pixels, and buffers of
// them made when first drawn. At an integer scale s a buffer is padded to a
// whole number of surface pixels, and the picture sits 0 to s - 1 buffer
// pixels into it, so that the sprite lands on the exact output pixel its
// place in twips gives, as on a DPI-aware Windows.
#pragma once

#include <cstdint>
#include <vector>

#include "host/form_host.h"
#include "host/posix/gif_decoder.h"
#include "host/wayland/shm_buffer.h"

namespace host::wayland {

class SpritePicture final : public PictureImage {
 public:
  explicit SpritePicture(posix::DecodedGif gif);

  const std::vector<std::uint32_t>& argb() const { return argb_; }
  // The buffer for `scale` with the picture `dx`, `dy` buffer pixels in
  // (each 0 to scale - 1). Buffers of another scale are dropped.
  ShmBuffer& Buffer(wl_shm* shm, int scale, int dx, int dy);

 private:
  std::vector<std::uint32_t> argb_;  // premultiplied, as wl_shm's ARGB8888
  int scale_ = 0;
  std::vector<ShmBuffer> buffers_;  // by dy * scale + dx; made when first asked for
};

}  // namespace host::wayland
