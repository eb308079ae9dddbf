// The Linux saver's entry into the form host.
#include <cstdlib>

#include "host/host.h"
#include "host/x11/command_line.h"
#include "host/x11/x11_platform.h"

namespace host {

[[noreturn]] void Start(int argc, char** argv, std::unique_ptr<Form> form,
                        const SceneDescription& scene) {
  int status = kExitError;
  try {
    x11::X11Platform platform(x11::JoinArguments(argc, argv));
    Start(platform, std::move(form), scene);
  } catch (const x11::ProgramExit& exit) {
    // The host, the window object and the platform are gone by now, and
    // with them the window, its pixmaps, the grabs and the connection.
    status = exit.status;
  }
  std::exit(status);
}

}  // namespace host
