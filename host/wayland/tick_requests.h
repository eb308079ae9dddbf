// The requests every flight tick sends, made through libwayland's array form.
// The generated wrappers call wl_proxy_marshal_flags, whose variable
// arguments libwayland 1.21 first turns into this same array by walking the
// request's signature: measured with callgrind, some 165 instructions a
// request, about 800 of a tick's 11 800. The rest of the host, which sends
// its requests once or on a change, keeps the generated wrappers.
#pragma once

#include <wayland-client.h>

#include <cstdint>

namespace host::wayland::tick {
namespace detail {

inline wl_argument Argument(std::int32_t value) {
  wl_argument argument{};
  argument.i = value;
  return argument;
}

inline wl_argument Argument(wl_buffer* buffer) {
  wl_argument argument{};
  // A proxy begins with its wl_object, as the variable-argument path reads it.
  argument.o = reinterpret_cast<wl_object*>(buffer);
  return argument;
}

template <typename Object, typename... Arguments>
void Send(Object* object, std::uint32_t opcode, Arguments... arguments) {
  // One more than needed, so that a request without arguments has an array.
  wl_argument array[sizeof...(Arguments) + 1] = {Argument(arguments)...};
  // No request here makes an object, so no interface and no version.
  wl_proxy_marshal_array_flags(reinterpret_cast<wl_proxy*>(object), opcode, nullptr, 0, 0, array);
}

}  // namespace detail

inline void SetPosition(wl_subsurface* subsurface, std::int32_t x, std::int32_t y) {
  detail::Send(subsurface, WL_SUBSURFACE_SET_POSITION, x, y);
}

inline void Attach(wl_surface* surface, wl_buffer* buffer) {
  detail::Send(surface, WL_SURFACE_ATTACH, buffer, std::int32_t{0}, std::int32_t{0});
}

inline void DamageBuffer(wl_surface* surface, std::int32_t width, std::int32_t height) {
  detail::Send(surface, WL_SURFACE_DAMAGE_BUFFER, std::int32_t{0}, std::int32_t{0}, width, height);
}

inline void Commit(wl_surface* surface) { detail::Send(surface, WL_SURFACE_COMMIT); }

}  // namespace host::wayland::tick
