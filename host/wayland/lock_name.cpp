/*
 * Turns a socket path into a lock file name by escaping each byte that is not plain, '%' itself
 * included, which keeps the names distinct.
 */
#include "host/wayland/lock_name.h"

#include <cstdint>

namespace host::wayland {
namespace {
bool Plain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}
}  // namespace

std::string LockName(std::string_view socket_path) {
  // A connection handed over as a socket pair names no socket.
  if (socket_path.empty()) return "flitterpane-wayland.lock";
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = "flitterpane-wayland-";
  for (const char c : socket_path) {
    if (Plain(c)) {
      name += c;
      continue;
    }
    // A char may be signed, so a byte such as 0xC3 must become unsigned before its shift can index
    // kHex; '/' (0x2F) gives %2F.
    const auto byte = static_cast<std::uint8_t>(c);
    name += '%';
    name += kHex[byte >> 4];
    name += kHex[byte & 0xF];
  }
  return name + ".lock";
}

}  // namespace host::wayland
