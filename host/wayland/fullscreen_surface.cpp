/*
 * Creates a surface, gives it a shell role and holds what the compositor says about it until the
 * owner acts. The constructor's commit without a buffer asks for the first configure.
 * ApplyConfigure later acks that, settles the size and fills the backdrop, leaving the commit to
 * its caller.
 */
#include "host/wayland/fullscreen_surface.h"

#include <algorithm>

namespace host::wayland {

FullscreenSurface::FullscreenSurface(const Globals& globals, Shell shell, const std::string& title,
                                     wl_output* output, std::uint32_t rgb)
    : surface_(wl_compositor_create_surface(globals.compositor())),
      backdrop_(globals, surface_.get(), rgb),
      requested_output_(output) {
  // Set before any event can be dispatched, since the listeners write through this pointer
  // unchecked.
  events_.news = globals.news();
  static constexpr wl_surface_listener kSurfaceListener{OnEnter, OnLeave};
  wl_surface_add_listener(surface_.get(), &kSurfaceListener, this);
  // A fractional scale is of use only with the viewporter: wl_surface's own buffer scale takes
  // whole numbers.
  if (globals.fractional_scale() && globals.viewporter()) {
    fractional_scale_.reset(
        wp_fractional_scale_manager_v1_get_fractional_scale(globals.fractional_scale(), surface()));
    static constexpr wp_fractional_scale_v1_listener kScaleListener{OnPreferredScale};
    wp_fractional_scale_v1_add_listener(fractional_scale_.get(), &kScaleListener, this);
  }
  role_ = MakeShellRole(shell, globals, surface(), output, title, events_);
  Commit();
}

bool FullscreenSurface::ApplyConfigure(LogicalSize fallback, int scale) {
  if (!events_.configure_pending) return false;
  events_.configure_pending = false;
  // The ack has to precede the commit that answers this configure.
  role_->AckConfigure(events_.pending_serial);
  // 0 by 0: the compositor leaves the size to the client.
  const LogicalSize given = events_.pending_size;
  // One missing side discards both: 1920 by 0 takes the whole fallback.
  size_ = given.width > 0 && given.height > 0 ? given : fallback;
  role_->Resized(size_);
  backdrop_.Fill(size_, scale);
  configured_ = true;
  return true;
}

void FullscreenSurface::ForgetOutput(const wl_output* output) { std::erase(outputs_, output); }

void FullscreenSurface::OnEnter(void* data, wl_surface*, wl_output* output) {
  auto* self = static_cast<FullscreenSurface*>(data);
  // A repeated enter must not list the output twice.
  if (output != nullptr && std::ranges::find(self->outputs_, output) == self->outputs_.end())
    self->outputs_.push_back(output);
  *self->events_.news = true;
}

void FullscreenSurface::OnLeave(void* data, wl_surface*, wl_output* output) {
  auto* self = static_cast<FullscreenSurface*>(data);
  self->ForgetOutput(output);
  *self->events_.news = true;
}

void FullscreenSurface::OnPreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t value) {
  auto* self = static_cast<FullscreenSurface*>(data);
  // 180 gives 1.5; 0 gives no value and leaves the earlier scale in place.
  if (const auto scale = ScaleFrom120ths(value)) self->preferred_scale_ = scale;
  *self->events_.news = true;
}

}  // namespace host::wayland
