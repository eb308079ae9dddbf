// A fullscreen xdg_toplevel in the form's BackColor: the saver's window, and
// the plain cover of each other output. Listeners only record what the
// compositor said; the event loop applies it after dispatching, so no work,
// and no error, ever happens inside a libwayland callback.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/wayland/backdrop.h"
#include "host/wayland/globals.h"
#include "host/wayland/proxies.h"

namespace host::wayland {

class FullscreenSurface {
 public:
  // Asks for fullscreen on `output`, or on the one the compositor picks
  // when it is null, and commits without a buffer: nothing shows before the
  // compositor's first configure is acked.
  FullscreenSurface(const Globals& globals, const std::string& title, wl_output* output,
                    std::uint32_t rgb);
  FullscreenSurface(const FullscreenSurface&) = delete;
  FullscreenSurface& operator=(const FullscreenSurface&) = delete;

  wl_surface* surface() const { return surface_.get(); }
  wl_output* requested_output() const { return requested_output_; }
  // A configure has come; it is acked once applied.
  bool configured() const { return configured_ || configure_pending_; }
  bool acked() const { return configured_; }
  bool close_requested() const { return close_requested_; }
  LogicalSize size() const { return size_; }
  // The outputs the surface is on, as the compositor says (enter/leave).
  const std::vector<wl_output*>& outputs() const { return outputs_; }
  // The compositor's preferred scale (fractional-scale-v1), when it offers
  // one.
  std::optional<double> preferred_scale() const { return preferred_scale_; }

  // Acks a configure that came and fills the surface at its new size
  // (`fallback` when the compositor leaves the size to the saver). True
  // when there is something to commit.
  bool ApplyConfigure(LogicalSize fallback, int scale);
  // Fills it again at a new scale (only a full-size buffer depends on it).
  void Refill(int scale) { backdrop_.Fill(size_, scale); }
  // An output the compositor removed: the surface is on it no longer.
  void ForgetOutput(const wl_output* output);
  void Commit() { wl_surface_commit(surface_.get()); }

 private:
  static void OnEnter(void* data, wl_surface* surface, wl_output* output);
  static void OnLeave(void* data, wl_surface* surface, wl_output* output);
  static void OnSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void OnToplevelConfigure(void* data, xdg_toplevel* toplevel, std::int32_t width,
                                  std::int32_t height, wl_array* states);
  static void OnClose(void* data, xdg_toplevel* toplevel);
  static void OnBounds(void* data, xdg_toplevel* toplevel, std::int32_t width, std::int32_t height);
  static void OnCapabilities(void* data, xdg_toplevel* toplevel, wl_array* capabilities);
  static void OnPreferredScale(void* data, wp_fractional_scale_v1* scale, std::uint32_t value);

  SurfacePtr surface_;
  FractionalScalePtr fractional_scale_;
  XdgSurfacePtr xdg_surface_;
  ToplevelPtr toplevel_;
  Backdrop backdrop_;
  wl_output* requested_output_;
  std::vector<wl_output*> outputs_;
  std::optional<double> preferred_scale_;
  LogicalSize size_, pending_size_;
  std::uint32_t pending_serial_ = 0;
  bool configure_pending_ = false;
  bool configured_ = false;
  bool close_requested_ = false;
};

}  // namespace host::wayland
