// Owning handles on Wayland objects: each is destroyed with its owner, so
// nothing outlives the connection it belongs to.
#pragma once

#include <wayland-client.h>

#include <memory>

#include "fractional-scale-v1-client-protocol.h"
#include "single-pixel-buffer-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace host::wayland {

// One deleter for them all: the protocol's destroy request of each type
// (the scanner makes those static inline, so they cannot be template
// arguments).
struct ProxyDelete {
  // unique_ptr calls its deleter only for a pointer that is not null, so no overload checks for
  // it. The protocol has no destroy request for the registry: this frees the client's proxy and
  // sends nothing.
  void operator()(wl_registry* proxy) const { wl_registry_destroy(proxy); }
  void operator()(wl_compositor* proxy) const { wl_compositor_destroy(proxy); }
  void operator()(wl_subcompositor* proxy) const { wl_subcompositor_destroy(proxy); }
  void operator()(wl_shm* proxy) const { wl_shm_destroy(proxy); }
  // Buffers made from a pool keep its memory in use on the compositor's side, so a pool can go as
  // soon as its buffers exist, as in ShmBuffer.
  void operator()(wl_shm_pool* proxy) const { wl_shm_pool_destroy(proxy); }
  void operator()(wl_buffer* proxy) const { wl_buffer_destroy(proxy); }
  // A surface must outlive the xdg_surface on it. Members are destroyed in reverse order, so an
  // owner that relies on that declares its SurfacePtr before the role's handle.
  void operator()(wl_surface* proxy) const { wl_surface_destroy(proxy); }
  void operator()(wl_subsurface* proxy) const { wl_subsurface_destroy(proxy); }
  // For seats, keyboards, pointers and outputs the protocol's own request is release, which came
  // in later versions; these destroy calls only free the proxy, at any version.
  void operator()(wl_seat* proxy) const { wl_seat_destroy(proxy); }
  void operator()(wl_keyboard* proxy) const { wl_keyboard_destroy(proxy); }
  void operator()(wl_pointer* proxy) const { wl_pointer_destroy(proxy); }
  void operator()(wl_output* proxy) const { wl_output_destroy(proxy); }
  // The xdg objects have to go from the inside out: toplevel, then xdg_surface, then wm_base.
  // Another order is a protocol error.
  void operator()(xdg_wm_base* proxy) const { xdg_wm_base_destroy(proxy); }
  void operator()(xdg_surface* proxy) const { xdg_surface_destroy(proxy); }
  void operator()(xdg_toplevel* proxy) const { xdg_toplevel_destroy(proxy); }
  // Viewports, fractional scale objects and single-pixel buffers stay valid without the global
  // that made them, so the order between the two is free.
  void operator()(wp_viewporter* proxy) const { wp_viewporter_destroy(proxy); }
  void operator()(wp_viewport* proxy) const { wp_viewport_destroy(proxy); }
  void operator()(wp_fractional_scale_manager_v1* proxy) const {
    wp_fractional_scale_manager_v1_destroy(proxy);
  }
  void operator()(wp_fractional_scale_v1* proxy) const { wp_fractional_scale_v1_destroy(proxy); }
  void operator()(wp_single_pixel_buffer_manager_v1* proxy) const {
    wp_single_pixel_buffer_manager_v1_destroy(proxy);
  }
  void operator()(zwlr_layer_shell_v1* proxy) const {
    // Its destroy request came in version 3; before it, only the proxy goes.
    if (zwlr_layer_shell_v1_get_version(proxy) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) {
      zwlr_layer_shell_v1_destroy(proxy);
    } else {
      // The generated protocol types are opaque names for a wl_proxy, which is why the cast holds.
      wl_proxy_destroy(reinterpret_cast<wl_proxy*>(proxy));
    }
  }
  void operator()(zwlr_layer_surface_v1* proxy) const { zwlr_layer_surface_v1_destroy(proxy); }
};
// A handle on a type without an overload above does not compile once it has to be destroyed, so a
// new protocol type needs its overload first.
template <typename T>
using Proxy = std::unique_ptr<T, ProxyDelete>;

using RegistryPtr = Proxy<wl_registry>;
using CompositorPtr = Proxy<wl_compositor>;
using SubcompositorPtr = Proxy<wl_subcompositor>;
using ShmPtr = Proxy<wl_shm>;
using ShmPoolPtr = Proxy<wl_shm_pool>;
using BufferPtr = Proxy<wl_buffer>;
using SurfacePtr = Proxy<wl_surface>;
using SubsurfacePtr = Proxy<wl_subsurface>;
using SeatPtr = Proxy<wl_seat>;
using KeyboardPtr = Proxy<wl_keyboard>;
using PointerPtr = Proxy<wl_pointer>;
using OutputPtr = Proxy<wl_output>;
using WmBasePtr = Proxy<xdg_wm_base>;
using XdgSurfacePtr = Proxy<xdg_surface>;
using ToplevelPtr = Proxy<xdg_toplevel>;
using ViewporterPtr = Proxy<wp_viewporter>;
using ViewportPtr = Proxy<wp_viewport>;
using FractionalScaleManagerPtr = Proxy<wp_fractional_scale_manager_v1>;
using FractionalScalePtr = Proxy<wp_fractional_scale_v1>;
using SinglePixelBufferManagerPtr = Proxy<wp_single_pixel_buffer_manager_v1>;
using LayerShellPtr = Proxy<zwlr_layer_shell_v1>;
using LayerSurfacePtr = Proxy<zwlr_layer_surface_v1>;

}  // namespace host::wayland
