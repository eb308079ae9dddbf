#include "host/wayland/sprite_painter.h"

#include <algorithm>
#include <cmath>

#include "host/posix/naive_repaint.h"

namespace host::wayland {
namespace {
using posix::kNaiveRepaint;

int FloorDiv(int value, int divisor) {
  return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}
}  // namespace

SpritePainter::SpritePainter(const Globals& globals, wl_surface* window, std::uint32_t rgb)
    : globals_(&globals), window_(window), rgb_(rgb) {
  if (kNaiveRepaint) return;
  surface_.reset(wl_compositor_create_surface(globals.compositor()));
  subsurface_.reset(
      wl_subcompositor_get_subsurface(globals.subcompositor(), surface_.get(), window));
  // Pointer events over the butterfly go to the window beneath it.
  wl_region* nothing = wl_compositor_create_region(globals.compositor());
  wl_surface_set_input_region(surface_.get(), nothing);
  wl_region_destroy(nothing);
  if (globals.viewporter() && globals.fractional_scale())
    viewport_.reset(wp_viewporter_get_viewport(globals.viewporter(), surface_.get()));
}

bool SpritePainter::Paint(DisplayScale scale, PixelSize inner) {
  if (globals_ == nullptr) return false;
  if (kNaiveRepaint) return PaintWhole(inner);
  auto* picture = wanted_.visible ? static_cast<const SpritePicture*>(wanted_.picture) : nullptr;
  if (picture == nullptr) {
    if (drawn_.picture == nullptr) return false;
    drawn_ = {};
    wl_surface_attach(surface_.get(), nullptr, 0, 0);
    wl_surface_commit(surface_.get());
    return true;
  }
  const int x = wanted_.x;
  const int y = wanted_.y;
  Placed want{picture};
  ShmBuffer* buffer = nullptr;
  // const_cast: the buffers are the picture's cache; the core's picture
  // handle is const, its pixels never change.
  auto* cache = const_cast<SpritePicture*>(picture);
  if (scale.fractional > 0 && viewport_) {
    // The compositor maps surface coordinates to pixels itself: the place is
    // as near as whole surface coordinates allow.
    buffer = &cache->Buffer(globals_->shm(), 1, 0, 0);
    want.x = static_cast<int>(std::lround(x / scale.fractional));
    want.y = static_cast<int>(std::lround(y / scale.fractional));
    want.width = std::max(1, static_cast<int>(std::lround(buffer->width() / scale.fractional)));
    want.height = std::max(1, static_cast<int>(std::lround(buffer->height() / scale.fractional)));
  } else {
    const int s = scale.integer;
    want.x = FloorDiv(x, s);
    want.y = FloorDiv(y, s);
    buffer = &cache->Buffer(globals_->shm(), s, x - want.x * s, y - want.y * s);
  }
  want.buffer = buffer;
  want.buffer_scale = want.width > 0 ? 1 : scale.integer;
  if (want == drawn_) return false;
  if (want.x != drawn_.x || want.y != drawn_.y || drawn_.picture == nullptr)
    wl_subsurface_set_position(subsurface_.get(), want.x, want.y);
  if (want.buffer != drawn_.buffer || want.width != drawn_.width || want.height != drawn_.height) {
    if (viewport_ && (want.width != drawn_.width || want.height != drawn_.height))
      wp_viewport_set_destination(viewport_.get(), want.width > 0 ? want.width : -1,
                                  want.height > 0 ? want.height : -1);
    if (want.buffer_scale != drawn_.buffer_scale)
      wl_surface_set_buffer_scale(surface_.get(), want.buffer_scale);
    wl_surface_attach(surface_.get(), buffer->get(), 0, 0);
    wl_surface_damage_buffer(surface_.get(), 0, 0, buffer->width(), buffer->height());
    wl_surface_commit(surface_.get());
  }
  drawn_ = want;
  return true;
}

bool SpritePainter::PaintWhole(PixelSize inner) {
  // Once a change, as the sprite's own surface is: a repaint at every
  // wakeup would repaint again for the compositor's release of the last one.
  const bool same = whole_painted_ && wanted_ == painted_ && inner.width == painted_size_.width &&
                    inner.height == painted_size_.height;
  if (same || inner.width <= 0 || inner.height <= 0) return false;
  whole_painted_ = true;
  painted_ = wanted_;
  painted_size_ = inner;
  auto free = std::ranges::find_if(whole_, [&](const ShmBuffer& buffer) {
    return !buffer.busy() && buffer.width() == inner.width && buffer.height() == inner.height;
  });
  if (free == whole_.end()) {
    std::erase_if(whole_, [](const ShmBuffer& buffer) { return !buffer.busy(); });
    whole_.emplace_back(globals_->shm(), inner.width, inner.height, WL_SHM_FORMAT_XRGB8888);
    free = whole_.end() - 1;
  }
  ShmBuffer& buffer = *free;
  auto pixels = buffer.pixels();
  std::ranges::fill(pixels, rgb_);
  if (const auto* picture = static_cast<const SpritePicture*>(wanted_.picture);
      picture != nullptr && wanted_.visible) {
    const int left = wanted_.x;
    const int top = wanted_.y;
    for (int y = std::max(0, top); y < std::min(inner.height, top + picture->height); ++y) {
      for (int x = std::max(0, left); x < std::min(inner.width, left + picture->width); ++x) {
        const std::uint32_t argb =
            picture->argb()[static_cast<std::size_t>((y - top) * picture->width + x - left)];
        if (argb >> 24) pixels[static_cast<std::size_t>(y) * inner.width + x] = argb;
      }
    }
  }
  buffer.Attached();
  wl_surface_attach(window_, buffer.get(), 0, 0);
  wl_surface_damage_buffer(window_, 0, 0, inner.width, inner.height);
  return true;
}

}  // namespace host::wayland
