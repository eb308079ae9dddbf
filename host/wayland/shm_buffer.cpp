/*
 * Allocates pixels in a memfd that the saver shares with the compositor and wraps them in a
 * wl_buffer. A failure to make, size or map the memory ends in RunTimeError. Attached sets busy_
 * and the release event clears it, which tells the drawing side when a reused buffer may change. A
 * move hands over the mapping and the proxy together.
 */
#include "host/wayland/shm_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "host/form_host.h"

namespace host::wayland {
namespace {

[[noreturn]] void Fail(const char* what) {
  RunTimeError(std::string(what) + ": " + std::strerror(errno));
}
}  // namespace

ShmBuffer::ShmBuffer(wl_shm* shm, int width, int height, std::uint32_t format, Reuse reuse)
    : width_(width), height_(height) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
    RunTimeError("bad buffer size " + std::to_string(width) + " x " + std::to_string(height));
  const std::size_t bytes = pixel_count() * sizeof(std::uint32_t);
  // Sealed against shrinking: the compositor maps the same memory and must
  // never find it cut short under it.
  const posix::UniqueFd fd(memfd_create("flitterpane", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd) Fail("cannot make a pixel buffer");
  if (ftruncate(fd.get(), static_cast<off_t>(bytes)) != 0) Fail("cannot size a pixel buffer");
  // F_SEAL_SEAL fixes the set of seals for good; writing stays allowed, as the saver draws through
  // the mapping.
  fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
  if (memory == MAP_FAILED) Fail("cannot map a pixel buffer");
  pixels_ = static_cast<std::uint32_t*>(memory);
  // Pool and descriptor both go when the constructor ends: the mapping and the compositor's own
  // copy of the descriptor keep the memory alive.
  const ShmPoolPtr pool(wl_shm_create_pool(shm, fd.get(), static_cast<std::int32_t>(bytes)));
  buffer_.reset(wl_shm_pool_create_buffer(pool.get(), 0, width, height, width * 4, format));
  static constexpr wl_buffer_listener kListener{OnRelease};
  if (reuse == Reuse::kAfterRelease) wl_buffer_add_listener(buffer_.get(), &kListener, this);
}

ShmBuffer::~ShmBuffer() { Unmap(); }

ShmBuffer::ShmBuffer(ShmBuffer&& other) noexcept
    : buffer_(std::move(other.buffer_)),
      pixels_(std::exchange(other.pixels_, nullptr)),
      width_(other.width_),
      height_(other.height_),
      busy_(other.busy_) {
  // The release listener still has the old object's address as its data; without this, OnRelease
  // would clear busy_ in the moved-from buffer.
  if (buffer_) wl_buffer_set_user_data(buffer_.get(), this);
}

ShmBuffer& ShmBuffer::operator=(ShmBuffer&& other) noexcept {
  if (this != &other) {
    // Unmap works out the length from width_ and height_, so it must run before they take the
    // other buffer's values.
    Unmap();
    buffer_ = std::move(other.buffer_);
    pixels_ = std::exchange(other.pixels_, nullptr);
    width_ = other.width_;
    height_ = other.height_;
    busy_ = other.busy_;
    if (buffer_) wl_buffer_set_user_data(buffer_.get(), this);
  }
  return *this;
}

void ShmBuffer::Unmap() {
  if (pixels_ != nullptr) munmap(pixels_, pixel_count() * sizeof(std::uint32_t));
  pixels_ = nullptr;
}

void ShmBuffer::OnRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

}  // namespace host::wayland
