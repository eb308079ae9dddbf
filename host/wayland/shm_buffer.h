// A buffer of pixels in shared memory (a memfd), drawn by the saver and read
// by the compositor.
#pragma once

#include <cstdint>
#include <span>

#include "host/posix/unique_fd.h"
#include "host/wayland/proxies.h"

namespace host::wayland {

class ShmBuffer {
 public:
  ShmBuffer() = default;
  // Whether the saver waits for the compositor's release before it draws
  // into a buffer again: a buffer drawn once and never changed has no use
  // for the release, which then costs libwayland no call into a listener
  // (about 2 500 instructions a tick for the sprite's).
  enum class Reuse { kAfterRelease, kNever };
  // `format` WL_SHM_FORMAT_ARGB8888 (premultiplied alpha) or XRGB8888. A
  // failure is the run-time error.
  ShmBuffer(wl_shm* shm, int width, int height, std::uint32_t format,
            Reuse reuse = Reuse::kAfterRelease);
  ~ShmBuffer();
  ShmBuffer(ShmBuffer&& other) noexcept;
  ShmBuffer& operator=(ShmBuffer&& other) noexcept;
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* get() const { return buffer_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // Row by row, `width` pixels a row, as the format says.
  std::span<std::uint32_t> pixels() { return {pixels_, pixel_count()}; }
  // Until the compositor releases it, a buffer it reads must not change
  // (known only for Reuse::kAfterRelease).
  bool busy() const { return busy_; }
  void Attached() { busy_ = true; }

 private:
  std::size_t pixel_count() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  }
  void Unmap();
  static void OnRelease(void* data, wl_buffer* buffer);

  BufferPtr buffer_;
  std::uint32_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0;
  bool busy_ = false;
};

}  // namespace host::wayland
