// The xdg-shell role: a toplevel that asks to be fullscreen on its output.
// The compositor decides where it goes and how big it is; whatever it gives,
// the window's geometry is the grey surface alone, so the sprite's
// sub-surface never makes the window larger or moves it.
#pragma once

#include <string>

#include "host/wayland/shell_role.h"

namespace host::wayland {

class XdgRole final : public ShellRole {
 public:
  XdgRole(xdg_wm_base* wm_base, wl_surface* surface, wl_output* output, const std::string& title,
          RoleEvents& events);

  void AckConfigure(std::uint32_t serial) override {
    xdg_surface_ack_configure(xdg_surface_.get(), serial);
  }
  void Resized(LogicalSize size) override;

 private:
  static void OnSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void OnToplevelConfigure(void* data, xdg_toplevel* toplevel, std::int32_t width,
                                  std::int32_t height, wl_array* states);
  static void OnClose(void* data, xdg_toplevel* toplevel);
  static void OnBounds(void* data, xdg_toplevel* toplevel, std::int32_t width, std::int32_t height);
  static void OnCapabilities(void* data, xdg_toplevel* toplevel, wl_array* capabilities);

  XdgSurfacePtr xdg_surface_;
  ToplevelPtr toplevel_;
  LogicalSize geometry_;
};

}  // namespace host::wayland
