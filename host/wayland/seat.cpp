/*
 * Follows the seat's capabilities, making a Keyboard or a Pointer when one appears and dropping it
 * when it goes. Both push into the same event queue. Since they come and go, the wish to hide the
 * pointer is kept here and applied to each new Pointer.
 */
#include "host/wayland/seat.h"

namespace host::wayland {

Seat::Seat(wl_seat* seat, std::deque<Event>& events, std::function<double()> scale)
    : events_(events), scale_(std::move(scale)) {
  static constexpr wl_seat_listener kListener{OnCapabilities, OnName};
  if (seat != nullptr) wl_seat_add_listener(seat, &kListener, this);
}

void Seat::HidePointer(bool hidden) {
  pointer_hidden_ = hidden;
  if (pointer_) pointer_->Hide(hidden);
}

void Seat::OnCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  auto* self = static_cast<Seat*>(data);
  const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
  if (keyboard && !self->keyboard_) {
    self->keyboard_.emplace(seat, self->events_);
  } else if (!keyboard) {
    self->keyboard_.reset();
  }
  if (pointer && !self->pointer_) {
    // The lambda looks the keyboard up at each call, as it may go or be replaced while the pointer
    // stays; without one the shift state is 0.
    self->pointer_.emplace(seat, self->events_, self->scale_, [self] {
      return self->keyboard_ ? self->keyboard_->shift() : std::int16_t{0};
    });
    self->pointer_->Hide(self->pointer_hidden_);
  } else if (!pointer) {
    self->pointer_.reset();
  }
}

void Seat::OnName(void*, wl_seat*, const char*) {}

}  // namespace host::wayland
