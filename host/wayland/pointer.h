// The seat's pointer over the saver's surfaces: a press and a release is a
// Click (any button), a motion is a MouseMove, and the pointer has no image
// while the display counter is below 0. Entering a surface is no motion.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "host/platform.h"
#include "host/wayland/proxies.h"

namespace host::wayland {

class Pointer {
 public:
  // Events go to `events`; `scale` gives buffer pixels per surface
  // coordinate, and `shift` the keyboard's shift state.
  Pointer(wl_seat* seat, std::deque<Event>& events, std::function<double()> scale,
          std::function<std::int16_t()> shift);
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;

  // No image while hidden: set on every enter, and at once if the pointer
  // is over a surface of the saver now.
  void Hide(bool hidden);

 private:
  static void OnEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                      wl_fixed_t x, wl_fixed_t y);
  static void OnLeave(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface);
  static void OnMotion(void* data, wl_pointer* pointer, std::uint32_t time, wl_fixed_t x,
                       wl_fixed_t y);
  static void OnAxis(void* data, wl_pointer* pointer, std::uint32_t time, std::uint32_t axis,
                     wl_fixed_t value);
  static void OnButton(void* data, wl_pointer* pointer, std::uint32_t serial, std::uint32_t time,
                       std::uint32_t button, std::uint32_t state);

  std::deque<Event>& events_;
  std::function<double()> scale_;
  std::function<std::int16_t()> shift_;
  PointerPtr pointer_;
  std::uint32_t enter_serial_ = 0;
  bool inside_ = false;
  bool hidden_ = false;
  std::int16_t buttons_ = 0;  // 1 left, 2 right, 4 middle
};

}  // namespace host::wayland
