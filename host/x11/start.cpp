#include "host/x11/start.h"

#include "host/host.h"
#include "host/posix/program_exit.h"
#include "host/x11/x11_platform.h"

namespace host::x11 {

int RunSaver(posix::SignalWatch signals, DisplayPtr display, std::string command,
             std::unique_ptr<Form> form, const SceneDescription& scene) {
  try {
    X11Platform platform(std::move(signals), std::move(display), std::move(command));
    RunOnPlatform(platform, std::move(form), scene);
  } catch (const posix::ProgramExit& exit) {
    // The host, the window object and the platform are gone by now, and
    // with them the window, its pixmaps, the grabs and the connection.
    return exit.status;
  }
}

}  // namespace host::x11
