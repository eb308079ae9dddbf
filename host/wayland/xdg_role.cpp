/*
 * Gives a surface the fullscreen toplevel role and records what the compositor sends in a
 * RoleEvents, leaving the ack to a later AckConfigure call.
 */
#include "host/wayland/xdg_role.h"

namespace host::wayland {

// Both listeners keep a pointer to `events`, so it must outlive this object. toplevel_ is built
// from xdg_surface_, which must therefore be declared first.
XdgRole::XdgRole(xdg_wm_base* wm_base, wl_surface* surface, wl_output* output,
                 const std::string& title, RoleEvents& events)
    : xdg_surface_(xdg_wm_base_get_xdg_surface(wm_base, surface)),
      toplevel_(xdg_surface_get_toplevel(xdg_surface_.get())) {
  static constexpr xdg_surface_listener kXdgSurfaceListener{OnSurfaceConfigure};
  xdg_surface_add_listener(xdg_surface_.get(), &kXdgSurfaceListener, &events);
  static constexpr xdg_toplevel_listener kToplevelListener{OnToplevelConfigure, OnClose, OnBounds,
                                                           OnCapabilities};
  xdg_toplevel_add_listener(toplevel_.get(), &kToplevelListener, &events);
  xdg_toplevel_set_title(toplevel_.get(), title.c_str());
  xdg_toplevel_set_app_id(toplevel_.get(), "flitterpane");
  // A null output leaves the choice to the compositor.
  xdg_toplevel_set_fullscreen(toplevel_.get(), output);
}

void XdgRole::Resized(LogicalSize size) { geometry_ = size; }

// This event ends a configure sequence, so pending_size is already in place when news is raised. A
// newer serial replaces one not yet acked.
void XdgRole::OnSurfaceConfigure(void* data, xdg_surface*, std::uint32_t serial) {
  auto* events = static_cast<RoleEvents*>(data);
  events->pending_serial = serial;
  events->configure_pending = true;
  *events->news = true;
}

// Raises no news: the size counts only once the surface configure arrives.
void XdgRole::OnToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width,
                                  std::int32_t height, wl_array*) {
  static_cast<RoleEvents*>(data)->pending_size = {width, height};
}

void XdgRole::OnClose(void* data, xdg_toplevel*) {
  auto* events = static_cast<RoleEvents*>(data);
  events->close_requested = true;
  *events->news = true;
}

// Empty but needed: libwayland aborts on a null listener entry.
void XdgRole::OnBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}

void XdgRole::OnCapabilities(void*, xdg_toplevel*, wl_array*) {}

}  // namespace host::wayland
