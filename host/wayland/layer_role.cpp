/*
 * Covers an output with an overlay surface and passes on what the compositor says about it. The
 * constructor only sends requests; the size comes back later in a configure. The listeners act on
 * nothing themselves: they write to a RoleEvents and raise its news flag, and the answer goes out
 * later through AckConfigure.
 */
#include "host/wayland/layer_role.h"

namespace host::wayland {
namespace {
// Desktop tools (and window lists that show layers) tell the saver's
// surfaces by it.
constexpr char kNamespace[] = "flitterpane";
}  // namespace

LayerRole::LayerRole(zwlr_layer_shell_v1* shell, wl_surface* surface, wl_output* output,
                     RoleEvents& events)
    : layer_surface_(zwlr_layer_shell_v1_get_layer_surface(
          shell, surface, output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kNamespace)) {
  static constexpr zwlr_layer_surface_v1_listener kListener{OnConfigure, OnClosed};
  // The listener's data is the RoleEvents, not the role, so that struct must stay at its address
  // while layer_surface_ lives, and its news pointer, null by default, must be set before events
  // are dispatched.
  zwlr_layer_surface_v1_add_listener(layer_surface_.get(), &kListener, &events);
  zwlr_layer_surface_v1_set_anchor(layer_surface_.get(), ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  // Size 0 by 0 (the default) with every edge anchored: the output's size.
  // -1: over panels too, not beside them.
  zwlr_layer_surface_v1_set_exclusive_zone(layer_surface_.get(), -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      layer_surface_.get(), ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
}

void LayerRole::OnConfigure(void* data, zwlr_layer_surface_v1*, std::uint32_t serial,
                            std::uint32_t width, std::uint32_t height) {
  auto* events = static_cast<RoleEvents*>(data);
  // A second configure that comes before the first is looked at overwrites it; acking the newest
  // serial settles the older ones too.
  events->pending_size = {static_cast<int>(width), static_cast<int>(height)};
  events->pending_serial = serial;
  events->configure_pending = true;
  *events->news = true;
}

void LayerRole::OnClosed(void* data, zwlr_layer_surface_v1*) {
  auto* events = static_cast<RoleEvents*>(data);
  events->closed = true;
  *events->news = true;
}

}  // namespace host::wayland
