/*
 * Makes the ShellRole for a surface: a LayerRole on the layer shell for kLayer, otherwise an
 * XdgRole on the wm_base, the only one of the two to take the title.
 */
#include "host/wayland/shell_role.h"

#include "host/wayland/layer_role.h"
#include "host/wayland/xdg_role.h"

namespace host::wayland {

std::unique_ptr<ShellRole> MakeShellRole(Shell shell, const Globals& globals, wl_surface* surface,
                                         wl_output* output, const std::string& title,
                                         RoleEvents& events) {
  if (shell == Shell::kLayer)
    return std::make_unique<LayerRole>(globals.layer_shell(), surface, output, events);
  return std::make_unique<XdgRole>(globals.wm_base(), surface, output, title, events);
}

}  // namespace host::wayland
