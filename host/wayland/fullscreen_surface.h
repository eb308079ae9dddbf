// A surface over a whole output in the form's BackColor: the saver's window,
// and the plain cover of each other output, in whichever shell role the
// compositor offers. Listeners only record what the compositor said; the
// event loop applies it after dispatching, so no work, and no error, ever
// happens inside a libwayland callback.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/wayland/backdrop.h"
#include "host/wayland/globals.h"
#include "host/wayland/proxies.h"
#include "host/wayland/shell_role.h"
#include "host/wayland/tick_requests.h"

namespace host::wayland {

class FullscreenSurface {
 public:
  // On `output`, or on the one the compositor picks when it is null;
  // committed without a buffer: nothing shows before the compositor's first
  // configure is acked.
  FullscreenSurface(const Globals& globals, Shell shell, const std::string& title,
                    wl_output* output, std::uint32_t rgb);
  FullscreenSurface(const FullscreenSurface&) = delete;
  FullscreenSurface& operator=(const FullscreenSurface&) = delete;

  wl_surface* surface() const { return surface_.get(); }
  wl_output* requested_output() const { return requested_output_; }
  // A configure has come; it is acked once applied.
  bool configured() const { return configured_ || events_.configure_pending; }
  bool acked() const { return configured_; }
  // Someone asked the window to close (xdg-shell).
  bool close_requested() const { return events_.close_requested; }
  // The compositor took the surface down for good (layer shell).
  bool closed() const { return events_.closed; }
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
  void Commit() { tick::Commit(surface_.get()); }

 private:
  static void OnEnter(void* data, wl_surface* surface, wl_output* output);
  static void OnLeave(void* data, wl_surface* surface, wl_output* output);
  static void OnPreferredScale(void* data, wp_fractional_scale_v1* scale, std::uint32_t value);

  SurfacePtr surface_;
  FractionalScalePtr fractional_scale_;
  RoleEvents events_;
  std::unique_ptr<ShellRole> role_;
  Backdrop backdrop_;
  wl_output* requested_output_;
  std::vector<wl_output*> outputs_;
  std::optional<double> preferred_scale_;
  LogicalSize size_;
  bool configured_ = false;
};

}  // namespace host::wayland
