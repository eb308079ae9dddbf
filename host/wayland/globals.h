// The compositor's globals the saver binds: the ones it needs (compositor,
// sub-surfaces, shared memory, xdg-shell), the ones it uses when offered
// (viewporter, fractional scale, single-pixel buffers, the layer shell, the
// seat), and the outputs as they come and go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/wayland/connection.h"
#include "host/wayland/proxies.h"

namespace host::wayland {

struct Output {
  std::uint32_t global_name = 0;
  bool* changed = nullptr;  // the outputs' common flag, set on done
  OutputPtr output;
  int scale = 1;              // as of the last done event
  int width = 0, height = 0;  // current mode, physical pixels
  bool done = false;
  // Events since the last done event.
  int pending_scale = 1;
  int pending_width = 0, pending_height = 0;
};

class Globals {
 public:
  // Binds what the compositor offers. A missing global the saver needs is
  // the run-time error. The outputs tell their modes and scales, and the
  // seat its capabilities, in the next round trip.
  explicit Globals(Connection& connection);
  Globals(const Globals&) = delete;
  Globals& operator=(const Globals&) = delete;

  wl_compositor* compositor() const { return compositor_.get(); }
  wl_subcompositor* subcompositor() const { return subcompositor_.get(); }
  wl_shm* shm() const { return shm_.get(); }
  xdg_wm_base* wm_base() const { return wm_base_.get(); }
  wl_seat* seat() const { return seat_.get(); }
  std::uint32_t seat_version() const { return seat_version_; }
  wp_viewporter* viewporter() const { return viewporter_.get(); }
  wp_fractional_scale_manager_v1* fractional_scale() const { return fractional_scale_.get(); }
  wp_single_pixel_buffer_manager_v1* single_pixel() const { return single_pixel_.get(); }
  zwlr_layer_shell_v1* layer_shell() const { return layer_shell_.get(); }

  // In the order the compositor announced them.
  const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }
  const Output* Find(const wl_output* output) const;
  // True once after an output came, went, or changed its mode or scale.
  bool TakeOutputsChanged() { return std::exchange(outputs_changed_, false); }
  // What the saver's surfaces' listeners set when the compositor told them
  // something that the window and cover bookkeeping follows (a configure, a
  // close, an enter or a leave, a scale); true once after that or an
  // output's change, so that the bookkeeping runs only then and not at
  // every wakeup and pump.
  bool* news() const { return &news_; }
  bool TakeNews() { return std::exchange(news_, false) | outputs_changed_; }

 private:
  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  void AddOutput(wl_registry* registry, std::uint32_t name, std::uint32_t version);

  RegistryPtr registry_;
  CompositorPtr compositor_;
  SubcompositorPtr subcompositor_;
  ShmPtr shm_;
  WmBasePtr wm_base_;
  SeatPtr seat_;
  std::uint32_t seat_version_ = 0;
  ViewporterPtr viewporter_;
  FractionalScaleManagerPtr fractional_scale_;
  SinglePixelBufferManagerPtr single_pixel_;
  LayerShellPtr layer_shell_;
  std::vector<std::unique_ptr<Output>> outputs_;
  bool outputs_changed_ = false;
  mutable bool news_ = false;
};

}  // namespace host::wayland
