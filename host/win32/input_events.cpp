/*
 * Builds the host's Event values from the parameters of key, button and mouse-move messages. No
 * state is kept between calls, but key and move events also read the modifier keys, so they must
 * be built on the thread that took the message, while it is being handled. Button events carry no
 * modifiers.
 */
#include "host/win32/input_events.h"

namespace host::win32 {
namespace {
constexpr std::int16_t kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;
// Bits, so that held buttons add up: left and right together give 3, which in ButtonEvent's
// numbering is the middle button alone.
constexpr std::int16_t kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;

// The high bit of the SHORT means down, hence the sign test; the low bit is only the toggle state.
bool Held(int virtual_key) { return GetKeyState(virtual_key) < 0; }

// The modifiers as they were when the message was posted: GetKeyState follows
// the thread's message queue, not the keyboard's state now.
std::int16_t ShiftState() {
  std::int16_t shift = 0;
  if (Held(VK_SHIFT)) shift |= kShiftMask;
  if (Held(VK_CONTROL)) shift |= kCtrlMask;
  if (Held(VK_MENU)) shift |= kAltMask;
  return shift;
}
}  // namespace

Event KeyDownEvent(WPARAM virtual_key) {
  Event event{Event::Kind::KeyDown};
  event.key_code = static_cast<std::int16_t>(virtual_key & 0xFFFF);
  event.shift = ShiftState();
  return event;
}

Event ButtonEvent(UINT message, WPARAM wparam) {
  const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
                    message == WM_MBUTTONDOWN || message == WM_XBUTTONDOWN;
  Event event{down ? Event::Kind::ButtonDown : Event::Kind::ButtonUp};
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      event.button = 1;
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      event.button = 2;
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      event.button = 3;
      break;
    default:  // WM_XBUTTONDOWN, WM_XBUTTONUP
      // The high word of wparam tells which X button it was, since both share one message.
      event.button = GET_XBUTTON_WPARAM(wparam) == XBUTTON1 ? 4 : 5;
      break;
  }
  return event;
}

Event MouseMoveEvent(WPARAM keys, POINT position) {
  Event event{Event::Kind::MouseMove};
  if (keys & MK_LBUTTON) event.button |= kLeftButton;
  if (keys & MK_RBUTTON) event.button |= kRightButton;
  if (keys & MK_MBUTTON) event.button |= kMiddleButton;
  event.shift = ShiftState();
  event.x = static_cast<float>(position.x);
  event.y = static_cast<float>(position.y);
  return event;
}

}  // namespace host::win32
