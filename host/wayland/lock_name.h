// The single-instance lock's file name on Wayland: one saver per compositor.
#pragma once

#include <string>
#include <string_view>

namespace host::wayland {

// A plain file name from the compositor's socket path (Connection's
// SocketPath): bytes other than letters, digits, '.', '_' and '-' as %XX, so
// two paths never give one name and no name holds a '/'.
std::string LockName(std::string_view socket_path);

}  // namespace host::wayland
