#include "host/wayland/fullscreen_surface.h"

#include <algorithm>

namespace host::wayland {

FullscreenSurface::FullscreenSurface(const Globals& globals, const std::string& title,
                                     wl_output* output, std::uint32_t rgb)
    : surface_(wl_compositor_create_surface(globals.compositor())),
      backdrop_(globals, surface_.get(), rgb),
      requested_output_(output) {
  static constexpr wl_surface_listener kSurfaceListener{OnEnter, OnLeave};
  wl_surface_add_listener(surface_.get(), &kSurfaceListener, this);
  if (globals.fractional_scale() && globals.viewporter()) {
    fractional_scale_.reset(
        wp_fractional_scale_manager_v1_get_fractional_scale(globals.fractional_scale(), surface()));
    static constexpr wp_fractional_scale_v1_listener kScaleListener{OnPreferredScale};
    wp_fractional_scale_v1_add_listener(fractional_scale_.get(), &kScaleListener, this);
  }
  xdg_surface_.reset(xdg_wm_base_get_xdg_surface(globals.wm_base(), surface()));
  static constexpr xdg_surface_listener kXdgSurfaceListener{OnSurfaceConfigure};
  xdg_surface_add_listener(xdg_surface_.get(), &kXdgSurfaceListener, this);
  toplevel_.reset(xdg_surface_get_toplevel(xdg_surface_.get()));
  static constexpr xdg_toplevel_listener kToplevelListener{OnToplevelConfigure, OnClose, OnBounds,
                                                           OnCapabilities};
  xdg_toplevel_add_listener(toplevel_.get(), &kToplevelListener, this);
  xdg_toplevel_set_title(toplevel_.get(), title.c_str());
  xdg_toplevel_set_app_id(toplevel_.get(), "flitterpane");
  xdg_toplevel_set_fullscreen(toplevel_.get(), output);
  Commit();
}

bool FullscreenSurface::ApplyConfigure(LogicalSize fallback, int scale) {
  if (!configure_pending_) return false;
  configure_pending_ = false;
  xdg_surface_ack_configure(xdg_surface_.get(), pending_serial_);
  // 0 by 0: the compositor leaves the size to the client.
  size_ = pending_size_.width > 0 && pending_size_.height > 0 ? pending_size_ : fallback;
  backdrop_.Fill(size_, scale);
  configured_ = true;
  return true;
}

void FullscreenSurface::ForgetOutput(const wl_output* output) { std::erase(outputs_, output); }

void FullscreenSurface::OnEnter(void* data, wl_surface*, wl_output* output) {
  auto* self = static_cast<FullscreenSurface*>(data);
  if (output != nullptr && std::ranges::find(self->outputs_, output) == self->outputs_.end())
    self->outputs_.push_back(output);
}

void FullscreenSurface::OnLeave(void* data, wl_surface*, wl_output* output) {
  static_cast<FullscreenSurface*>(data)->ForgetOutput(output);
}

void FullscreenSurface::OnSurfaceConfigure(void* data, xdg_surface*, std::uint32_t serial) {
  auto* self = static_cast<FullscreenSurface*>(data);
  self->pending_serial_ = serial;
  self->configure_pending_ = true;
}

void FullscreenSurface::OnToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width,
                                            std::int32_t height, wl_array*) {
  static_cast<FullscreenSurface*>(data)->pending_size_ = {width, height};
}

void FullscreenSurface::OnClose(void* data, xdg_toplevel*) {
  static_cast<FullscreenSurface*>(data)->close_requested_ = true;
}

void FullscreenSurface::OnBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}

void FullscreenSurface::OnCapabilities(void*, xdg_toplevel*, wl_array*) {}

void FullscreenSurface::OnPreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t value) {
  // In 120ths.
  if (value > 0) static_cast<FullscreenSurface*>(data)->preferred_scale_ = value / 120.0;
}

}  // namespace host::wayland
