// The saver on an X server.
#pragma once

#include <memory>
#include <string>

#include "host/form_host.h"
#include "host/posix/signal_watch.h"
#include "host/x11/x_resources.h"

namespace host::x11 {

// Runs `form` on the X server `display` is connected to; the exit status.
int RunSaver(posix::SignalWatch signals, DisplayPtr display, std::string command,
             std::unique_ptr<Form> form, const SceneDescription& scene);

}  // namespace host::x11
