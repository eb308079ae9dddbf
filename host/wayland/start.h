// The saver on a Wayland compositor.
#pragma once

#include <memory>
#include <string>

#include "host/form_host.h"
#include "host/posix/signal_watch.h"
#include "host/wayland/connection.h"

namespace host::wayland {

// Runs `form` on the compositor `display` is connected to; the exit status.
int RunSaver(posix::SignalWatch signals, DisplayPtr display, std::string command,
             std::unique_ptr<Form> form, const SceneDescription& scene);

}  // namespace host::wayland
