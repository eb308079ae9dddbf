#include "host/wayland/backdrop.h"

#include <algorithm>

namespace host::wayland {
namespace {
// single-pixel-buffer channels: 0 to 0xffffffff.
std::uint32_t Channel(std::uint32_t rgb, int shift) {
  return ((rgb >> shift) & 0xFF) * 0x01010101U;
}

constexpr int kSide = 4;  // pixels of the stretched buffer

// XRGB8888's unused byte, set as an opaque alpha: weston 10's pixman
// renderer copies it into the output, and its screenshooter then reads the
// byte as alpha and writes the grey as transparent black.
constexpr std::uint32_t kOpaque = 0xFF000000U;
}  // namespace

Backdrop::Backdrop(const Globals& globals, wl_surface* surface, std::uint32_t rgb)
    : globals_(globals), surface_(surface), rgb_(rgb) {
  if (!globals.viewporter()) return;
  viewport_.reset(wp_viewporter_get_viewport(globals.viewporter(), surface));
  if (globals.single_pixel()) {
    single_pixel_.reset(wp_single_pixel_buffer_manager_v1_create_u32_rgba_buffer(
        globals.single_pixel(), Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0), 0xFFFFFFFFU));
  } else {
    // Stretched from the middle of a small buffer, not from one pixel: a
    // renderer that filters (pixman's, in wlroots) then finds the colour on
    // every side of what it samples, and draws no darker edge.
    buffer_ = ShmBuffer(globals.shm(), kSide, kSide, WL_SHM_FORMAT_XRGB8888);
    std::ranges::fill(buffer_.pixels(), kOpaque | rgb);
    wp_viewport_set_source(viewport_.get(), wl_fixed_from_int(1), wl_fixed_from_int(1),
                           wl_fixed_from_int(kSide - 2), wl_fixed_from_int(kSide - 2));
  }
}

void Backdrop::Fill(LogicalSize size, int scale) {
  if (size.width <= 0 || size.height <= 0) return;
  if (viewport_) {
    wp_viewport_set_destination(viewport_.get(), size.width, size.height);
    if (!attached_) {
      wl_surface_attach(surface_, single_pixel_ ? single_pixel_.get() : buffer_.get(), 0, 0);
      wl_surface_damage_buffer(surface_, 0, 0, kSide, kSide);
      attached_ = true;
    }
    return;
  }
  scale = std::max(1, scale);
  if (buffer_.get() && buffer_.width() == size.width * scale &&
      buffer_.height() == size.height * scale)
    return;
  buffer_ =
      ShmBuffer(globals_.shm(), size.width * scale, size.height * scale, WL_SHM_FORMAT_XRGB8888);
  std::ranges::fill(buffer_.pixels(), kOpaque | rgb_);
  wl_surface_set_buffer_scale(surface_, scale);
  wl_surface_attach(surface_, buffer_.get(), 0, 0);
  wl_surface_damage_buffer(surface_, 0, 0, buffer_.width(), buffer_.height());
}

}  // namespace host::wayland
