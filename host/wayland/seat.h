// The seat's keyboard and pointer, made and dropped as the compositor says
// the seat gains and loses them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "host/platform.h"
#include "host/wayland/keyboard.h"
#include "host/wayland/pointer.h"

namespace host::wayland {

class Seat {
 public:
  // `seat` may be null: a compositor without one gives no input.
  Seat(wl_seat* seat, std::deque<Event>& events, std::function<double()> scale);
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;

  bool has_keyboard() const { return keyboard_.has_value(); }
  bool keyboard_focused() const { return keyboard_ && keyboard_->ever_focused(); }
  // The keyboard focus came to one of the saver's surfaces, then went to
  // none of them.
  bool keyboard_lost() const {
    return keyboard_ && keyboard_->ever_focused() && !keyboard_->focused();
  }
  void HidePointer(bool hidden);
  // An output came, went or changed its mode or scale: sway 1.7 then puts
  // its default image back on the pointer (it reloads its cursor theme for
  // the scales and sets the image anew) without a new enter, so the saver
  // takes it away again.
  void OutputsChanged() { HidePointer(pointer_hidden_); }

 private:
  static void OnCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
  static void OnName(void* data, wl_seat* seat, const char* name);

  std::deque<Event>& events_;
  std::function<double()> scale_;
  std::optional<Keyboard> keyboard_;
  std::optional<Pointer> pointer_;
  bool pointer_hidden_ = false;
};

}  // namespace host::wayland
