// The role that places a surface over a whole output: a layer surface on the
// overlay layer where the compositor offers the layer shell, or a fullscreen
// xdg_toplevel, the fallback every desktop compositor offers. Both tell the
// surface's size in configures to ack, and both can be taken away; the
// listeners only record that, for the event loop to apply.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/wayland/geometry.h"
#include "host/wayland/globals.h"

namespace host::wayland {

enum class Shell { kLayer, kXdg };

// What the compositor said to a role since the event loop last looked.
struct RoleEvents {
  LogicalSize pending_size;  // 0 by 0: the size is the client's to choose
  std::uint32_t pending_serial = 0;
  bool configure_pending = false;
  // xdg_toplevel.close: someone asks the window to close.
  bool close_requested = false;
  // zwlr_layer_surface_v1.closed: the surface is shown no more (its output
  // went away, most often).
  bool closed = false;
  // Set with any of the above: the compositor has news for the event loop.
  bool* news = nullptr;
};

class ShellRole {
 public:
  virtual ~ShellRole() = default;
  virtual void AckConfigure(std::uint32_t serial) = 0;
  // The size the surface's buffers have from the next commit on.
  virtual void Resized(LogicalSize size) = 0;
};

// Gives `surface` the role on `output` (null: the compositor picks), its
// events going to `events`.
std::unique_ptr<ShellRole> MakeShellRole(Shell shell, const Globals& globals, wl_surface* surface,
                                         wl_output* output, const std::string& title,
                                         RoleEvents& events);

}  // namespace host::wayland
