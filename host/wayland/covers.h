// The plain cover of every output that the saver's window is not on: the
// butterfly flies on one output, and the others show only the form's colour.
// A cover is a surface of its own, in the window's shell role, asked for on
// its output.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/wayland/fullscreen_surface.h"
#include "host/wayland/globals.h"

namespace host::wayland {

class Covers {
 public:
  // The size a surface on `output` takes when the compositor leaves it to
  // the saver (`output` null: not known).
  using FallbackSize = std::function<LogicalSize(const Output* output)>;

  Covers(const Globals& globals, Shell shell, std::string title, std::uint32_t rgb);

  // Some output came, went or changed: the covers of outputs the compositor
  // removed go, the others are filled again at their output's scale.
  void FollowOutputs();
  // A cover for each output the window is not on, and none on those it is
  // on; configures acked and committed. A cover the compositor took down
  // goes (a layer surface is closed when its output goes away).
  void Sync(const FullscreenSurface& window, const FallbackSize& fallback);
  // The compositor asked to close one of them.
  bool close_requested() const;
  void Clear() { covers_.clear(); }

 private:
  const Globals& globals_;
  Shell shell_;
  std::string title_;
  std::uint32_t rgb_;
  std::vector<std::unique_ptr<FullscreenSurface>> covers_;
  std::vector<const wl_output*> closed_on_;  // outputs whose cover was closed
};

}  // namespace host::wayland
