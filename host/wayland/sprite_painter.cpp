#include "host/wayland/sprite_painter.h"

#include <algorithm>
#include <cmath>

#include "host/posix/naive_repaint.h"
#include "host/wayland/tick_requests.h"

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
  // For the clip at the window's edges, and for fractional scales.
  if (globals.viewporter())
    viewport_.reset(wp_viewporter_get_viewport(globals.viewporter(), surface_.get()));
}

bool SpritePainter::Paint(DisplayScale scale, PixelSize inner, LogicalSize window) {
  if (globals_ == nullptr) return false;
  if (kNaiveRepaint) return PaintWhole(inner);
  auto* picture = wanted_.visible ? static_cast<const SpritePicture*>(wanted_.picture) : nullptr;
  const int x = wanted_.x;
  const int y = wanted_.y;
  Placed want{picture};
  ShmBuffer* buffer = nullptr;
  // The sprite's rectangle in surface coordinates, before the clip.
  int left = 0, top = 0, width = 0, height = 0;
  if (picture != nullptr) {
    // const_cast: the buffers are the picture's cache; the core's picture
    // handle is const, its pixels never change.
    auto* cache = const_cast<SpritePicture*>(picture);
    if (scale.fractional > 0 && viewport_) {
      // The compositor maps surface coordinates to pixels itself: the place
      // is as near as whole surface coordinates allow.
      buffer = &cache->Buffer(globals_->shm(), 1, 0, 0);
      left = static_cast<int>(std::lround(x / scale.fractional));
      top = static_cast<int>(std::lround(y / scale.fractional));
      width = std::max(1, static_cast<int>(std::lround(buffer->width() / scale.fractional)));
      height = std::max(1, static_cast<int>(std::lround(buffer->height() / scale.fractional)));
      want.buffer_scale = 1;
    } else {
      const int s = scale.integer;
      left = FloorDiv(x, s);
      top = FloorDiv(y, s);
      buffer = &cache->Buffer(globals_->shm(), s, x - left * s, y - top * s);
      width = buffer->width() / s;
      height = buffer->height() / s;
      want.buffer_scale = s;
    }
  }
  // Sub-surfaces are not clipped to their parent: the part of the sprite
  // over an edge would show beyond the window, over the desktop or another
  // output. Only what lies within the window is shown, cut out by the
  // viewport's source.
  const int right = std::min(window.width, left + width);
  const int bottom = std::min(window.height, top + height);
  const int shown_left = std::max(0, left), shown_top = std::max(0, top);
  if (buffer == nullptr || (viewport_ && (right <= shown_left || bottom <= shown_top))) {
    if (drawn_.picture == nullptr) return false;
    drawn_ = {};
    wl_surface_attach(surface_.get(), nullptr, 0, 0);
    wl_surface_commit(surface_.get());
    return true;
  }
  want.buffer = buffer;
  const bool clipped = viewport_ && (shown_left > left || shown_top > top || right < left + width ||
                                     bottom < top + height);
  if (clipped) {
    // In the buffer's coordinates after its scale: surface coordinates at an
    // integer scale, buffer pixels stretched to `width` at a fractional one.
    const double per_x = want.buffer_scale == 1 && scale.fractional > 0
                             ? static_cast<double>(buffer->width()) / width
                             : 1.0;
    const double per_y = want.buffer_scale == 1 && scale.fractional > 0
                             ? static_cast<double>(buffer->height()) / height
                             : 1.0;
    want.source = {wl_fixed_from_double((shown_left - left) * per_x),
                   wl_fixed_from_double((shown_top - top) * per_y),
                   wl_fixed_from_double((right - shown_left) * per_x),
                   wl_fixed_from_double((bottom - shown_top) * per_y)};
    want.x = shown_left;
    want.y = shown_top;
    want.width = right - shown_left;
    want.height = bottom - shown_top;
  } else {
    want.x = left;
    want.y = top;
    if (scale.fractional > 0 && viewport_) {
      want.width = width;
      want.height = height;
    }
  }
  if (want == drawn_) return false;
  if (want.x != drawn_.x || want.y != drawn_.y || drawn_.picture == nullptr)
    tick::SetPosition(subsurface_.get(), want.x, want.y);
  if (want.buffer != drawn_.buffer || want.width != drawn_.width || want.height != drawn_.height ||
      want.source != drawn_.source) {
    if (viewport_ && want.source != drawn_.source) {
      const auto& [sx, sy, sw, sh] = want.source;
      if (sw > 0) {
        wp_viewport_set_source(viewport_.get(), sx, sy, sw, sh);
      } else {
        const wl_fixed_t unset = wl_fixed_from_int(-1);
        wp_viewport_set_source(viewport_.get(), unset, unset, unset, unset);
      }
    }
    if (viewport_ && (want.width != drawn_.width || want.height != drawn_.height))
      wp_viewport_set_destination(viewport_.get(), want.width > 0 ? want.width : -1,
                                  want.height > 0 ? want.height : -1);
    if (want.buffer_scale != drawn_.buffer_scale)
      wl_surface_set_buffer_scale(surface_.get(), want.buffer_scale);
    if (want.buffer != drawn_.buffer) {
      tick::Attach(surface_.get(), buffer->get());
      tick::DamageBuffer(surface_.get(), buffer->width(), buffer->height());
    }
    tick::Commit(surface_.get());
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
