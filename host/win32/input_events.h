// Window messages turned into the host's input events.
#pragma once

#include "host/win32/win32_api.h"

#include "host/platform.h"

namespace host::win32 {

// WM_KEYDOWN / WM_SYSKEYDOWN: the virtual-key code and the shift state.
Event KeyDownEvent(WPARAM virtual_key);
// WM_?BUTTONDOWN / WM_?BUTTONUP: the button, as one bit of its own.
unsigned ButtonBit(UINT message, WPARAM wparam);
// WM_MOUSEMOVE: the buttons held, and the position in pixels of the form's
// inner area.
Event MouseMoveEvent(WPARAM keys, POINT position);

}  // namespace host::win32
