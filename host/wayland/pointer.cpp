/*
 * Turns the seat's pointer events into entries in a shared event queue and takes the cursor image
 * away while it is to be hidden. libwayland hands the static listeners the Pointer as their data,
 * so the object must stay in place while its proxy lives. Buttons update the mask that later
 * motions carry; the scale and the shift state are asked for at each motion, not stored.
 */
#include "host/wayland/pointer.h"

#include <linux/input-event-codes.h>

#include <utility>

namespace host::wayland {
namespace {
std::int16_t ButtonBit(std::uint32_t button) {
  switch (button) {
    case BTN_LEFT:
      return 1;
    case BTN_RIGHT:
      return 2;
    case BTN_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

// libwayland aborts on an event whose listener entry is null, so the events of no interest need
// empty functions too.
void OnFrame(void*, wl_pointer*) {}
void OnAxisSource(void*, wl_pointer*, std::uint32_t) {}
void OnAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void OnAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
}  // namespace

Pointer::Pointer(wl_seat* seat, std::deque<Event>& events, std::function<double()> scale,
                 std::function<std::int16_t()> shift)
    : events_(events),
      scale_(std::move(scale)),
      shift_(std::move(shift)),
      pointer_(wl_seat_get_pointer(seat)) {
  static constexpr wl_pointer_listener kListener{
      OnEnter, OnLeave,      OnMotion,   OnButton,       OnAxis,
      OnFrame, OnAxisSource, OnAxisStop, OnAxisDiscrete, OnAxisValue120};
  wl_pointer_add_listener(pointer_.get(), &kListener, this);
}

void Pointer::Hide(bool hidden) {
  hidden_ = hidden;
  // The request needs the serial of the latest enter, so while the pointer is elsewhere only
  // hidden_ is kept, and OnEnter applies it.
  if (hidden_ && inside_) wl_pointer_set_cursor(pointer_.get(), enter_serial_, nullptr, 0, 0);
}

void Pointer::OnEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface*,
                      wl_fixed_t, wl_fixed_t) {
  auto* self = static_cast<Pointer*>(data);
  self->enter_serial_ = serial;
  self->inside_ = true;
  if (self->hidden_) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}

void Pointer::OnLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
  auto* self = static_cast<Pointer*>(data);
  self->inside_ = false;
  // Buttons held across the leave are not seen released here.
  self->buttons_ = 0;
}

void Pointer::OnMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<Pointer*>(data);
  // Wayland gives surface coordinates in 24.8 fixed point: a raw 2560 is 10.0, which at a scale of
  // 1.5 becomes pixel 15.0.
  const double scale = self->scale_();
  Event move{Event::Kind::MouseMove};
  move.x = static_cast<float>(wl_fixed_to_double(x) * scale);
  move.y = static_cast<float>(wl_fixed_to_double(y) * scale);
  move.button = self->buttons_;
  move.shift = self->shift_();
  self->events_.push_back(move);
}

void Pointer::OnButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
                       std::uint32_t state) {
  auto* self = static_cast<Pointer*>(data);
  const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
  // With left held (1), a right press gives 3 and a left release then leaves 2; a button without a
  // bit changes nothing here but still raises an event.
  self->buttons_ = static_cast<std::int16_t>(pressed ? self->buttons_ | ButtonBit(button)
                                                     : self->buttons_ & ~ButtonBit(button));
  // The event carries a number, not a mask: BTN_LEFT gives 1, BTN_RIGHT 2 and BTN_MIDDLE 3, where
  // the mask has 4 for middle.
  Event event{pressed ? Event::Kind::ButtonDown : Event::Kind::ButtonUp};
  // The host tells buttons apart by a number of 1 to 32: evdev's codes
  // from BTN_MOUSE on; any other is no button of a mouse (0).
  if (button >= BTN_MOUSE && button < BTN_MOUSE + 32)
    event.button = static_cast<std::int16_t>(button - BTN_MOUSE + 1);
  self->events_.push_back(event);
}

void Pointer::OnAxis(void* data, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {
  // A turn of either wheel, or a scroll on a touchpad.
  static_cast<Pointer*>(data)->events_.push_back({Event::Kind::Wheel});
}

}  // namespace host::wayland
