// The Linux saver's entry into the form host: one program, two hosts, chosen
// when it starts.
#include <cstdlib>
#include <string_view>
#include <utility>

#include "host/diagnostics.h"
#include "host/exit_status.h"
#include "host/host.h"
#include "host/linux/host_choice.h"
#include "host/posix/command_line.h"
#include "host/posix/program_exit.h"
#include "host/posix/signal_watch.h"
#include "host/posix/standard_streams.h"
#include "host/wayland/wayland_platform.h"
#include "host/x11/display_connection.h"
#include "host/x11/hack_window.h"
#include "host/x11/x11_platform.h"

namespace host {
namespace {
bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Runs `form` on a `PlatformType` made of `arguments`; the exit status. The
// host, the window object and the platform are gone when it returns, and
// with them everything they had made on the server, and the connection.
template <typename PlatformType, typename... Arguments>
int RunSaver(std::unique_ptr<Form> form, const SceneDescription& scene, Arguments&&... arguments) {
  try {
    PlatformType platform(std::forward<Arguments>(arguments)...);
    RunOnPlatform(platform, std::move(form), scene);
  } catch (const posix::ProgramExit& exit) {
    return exit.status;
  }
}
}  // namespace

[[noreturn]] void RunProgram(int argc, char** argv, std::unique_ptr<Form> form,
                             const SceneDescription& scene) {
  // Before anything opens a descriptor.
  posix::OpenClosedStandardStreams();
  // From here on the ending signals end the process at every stage: at once
  // while it starts, through the unload once its event loop runs.
  posix::SignalWatch signals;
  std::string command = posix::JoinArguments(argc, argv);
  // A window given to draw in (xscreensaver's, or its settings' preview) is
  // an X window, also in a Wayland session, where they run under Xwayland.
  auto hack_request = x11::FindHackWindowRequest(command, std::getenv("XSCREENSAVER_WINDOW"));
  const char* forced = std::getenv("FLITTERPANE_HOST");
  const auto choice =
      ChooseHost(forced, !hack_request && (Named("WAYLAND_DISPLAY") || Named("WAYLAND_SOCKET")));
  if (!choice) {
    Warn({"FLITTERPANE_HOST must be x11 or wayland, not \"", forced, "\""});
    std::exit(kExitError);
  }
  std::string why_no_compositor;
  if (choice->wayland) {
    // The layer shell where the compositor offers it; "xdg" takes the
    // fallback's fullscreen toplevel even there.
    const char* shell = std::getenv("FLITTERPANE_WAYLAND_SHELL");
    const std::string_view shell_name = shell ? shell : "";
    if (shell_name != "" && shell_name != "layer" && shell_name != "xdg") {
      Warn({"FLITTERPANE_WAYLAND_SHELL must be layer or xdg, not \"", shell_name, "\""});
      std::exit(kExitError);
    }
    if (auto display = wayland::Connection::Connect())
      std::exit(RunSaver<wayland::WaylandPlatform>(std::move(form), scene, std::move(signals),
                                                   std::move(display), std::move(command),
                                                   shell_name == "xdg"));
    // libwayland's own default when WAYLAND_DISPLAY is not set.
    const char* name = Named("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "wayland-0";
    why_no_compositor = std::string("cannot connect to the Wayland compositor \"") + name + "\"";
  }
  std::string why_no_x_display;
  if (choice->x11) {
    if (auto display = x11::OpenDisplay(why_no_x_display)) {
      const bool hack = hack_request.has_value();
      const int status =
          RunSaver<x11::X11Platform>(std::move(form), scene, std::move(signals), std::move(display),
                                     std::move(command), std::move(hack_request));
      // A hack ends by the signal that ended it, as xscreensaver's own do:
      // the daemon, which sent SIGTERM, logs any other end as abnormal
      // ("exited abnormally with status 0").
      if (hack && status == kExitNormal && posix::SignalReceived() != 0)
        posix::EndBySignal(posix::SignalReceived());
      std::exit(status);
    }
  }
  Warn({NoHostLine(*choice, why_no_compositor, why_no_x_display)});
  std::exit(kExitError);
}

}  // namespace host
