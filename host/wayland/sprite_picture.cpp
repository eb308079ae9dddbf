/*
 * Premultiplies a decoded GIF's pixels once, then copies them on demand into shared-memory
 * buffers, one per offset within a surface pixel, kept for one scale at a time.
 */
#include "host/wayland/sprite_picture.h"

#include <algorithm>

namespace host::wayland {
namespace {
// Adding 127 rounds to nearest: a channel of 200 at alpha 128 gives 25727 / 255 = 100.
std::uint32_t Premultiplied(std::uint32_t argb) {
  const std::uint32_t alpha = argb >> 24;
  const auto channel = [&](int shift) {
    return (((argb >> shift) & 0xFF) * alpha + 127) / 255 << shift;
  };
  return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

// Buffer passes width + scale - 1, leaving room for the largest offset: 32 at scale 2 gives 33,
// rounded up to 34.
int RoundUp(int value, int multiple) { return (value + multiple - 1) / multiple * multiple; }
}  // namespace

SpritePicture::SpritePicture(posix::DecodedGif gif)
    : PictureImage(gif.width, gif.height), argb_(std::move(gif.argb)) {
  // The decoder gives width by height pixels, or fails.
  std::ranges::transform(argb_, argb_.begin(), Premultiplied);
}

ShmBuffer& SpritePicture::Buffer(wl_shm* shm, int scale, int dx, int dy) {
  // A new scale destroys the old buffers, ending references returned earlier.
  if (scale != scale_) {
    buffers_.clear();
    buffers_.resize(static_cast<std::size_t>(scale) * static_cast<std::size_t>(scale));
    scale_ = scale;
  }
  ShmBuffer& buffer = buffers_[static_cast<std::size_t>(dy * scale + dx)];
  if (buffer.get() != nullptr) return buffer;
  // Its pixels never change once drawn.
  buffer = ShmBuffer(shm, RoundUp(width + scale - 1, scale), RoundUp(height + scale - 1, scale),
                     WL_SHM_FORMAT_ARGB8888, ShmBuffer::Reuse::kNever);
  auto pixels = buffer.pixels();
  // Keeps the padding around the picture transparent.
  std::ranges::fill(pixels, 0U);
  for (int y = 0; y < height; ++y) {
    const auto row = argb_.begin() + static_cast<std::ptrdiff_t>(y) * width;
    std::copy(row, row + width,
              pixels.begin() + static_cast<std::ptrdiff_t>(y + dy) * buffer.width() + dx);
  }
  return buffer;
}

}  // namespace host::wayland
