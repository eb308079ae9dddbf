#include "host/wayland/start.h"

#include "host/host.h"
#include "host/posix/program_exit.h"
#include "host/wayland/wayland_platform.h"

namespace host::wayland {

int RunSaver(posix::SignalWatch signals, DisplayPtr display, std::string command,
             std::unique_ptr<Form> form, const SceneDescription& scene) {
  try {
    WaylandPlatform platform(std::move(signals), std::move(display), std::move(command));
    RunOnPlatform(platform, std::move(form), scene);
  } catch (const posix::ProgramExit& exit) {
    // The host, the window object and the platform are gone by now, and
    // with them every surface and the connection.
    return exit.status;
  }
}

}  // namespace host::wayland
