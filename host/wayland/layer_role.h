// The layer shell's role: a surface in the overlay layer, above every window
// and panel, anchored to all four edges with no size of its own so that it
// takes the whole output, moved by no other surface's exclusive zone, and
// taking every key. It is no window: no window list, window rule or
// workspace reaches it, and the user's windows keep their state under it.
#pragma once

#include "host/wayland/shell_role.h"

namespace host::wayland {

class LayerRole final : public ShellRole {
 public:
  LayerRole(zwlr_layer_shell_v1* shell, wl_surface* surface, wl_output* output, RoleEvents& events);

  void AckConfigure(std::uint32_t serial) override {
    zwlr_layer_surface_v1_ack_configure(layer_surface_.get(), serial);
  }
  void Resized(LogicalSize) override {}

 private:
  static void OnConfigure(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial,
                          std::uint32_t width, std::uint32_t height);
  static void OnClosed(void* data, zwlr_layer_surface_v1* surface);

  LayerSurfacePtr layer_surface_;
};

}  // namespace host::wayland
