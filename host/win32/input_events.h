// Window messages turned into the host's input events.
#pragma once

#include "host/win32/win32_api.h"

#include "host/platform.h"

namespace host::win32 {

// WM_KEYDOWN / WM_SYSKEYDOWN: the virtual-key code and the shift state.
Event KeyDownEvent(WPARAM virtual_key);
// WM_?BUTTONDOWN / WM_?BUTTONUP: the press or release, with the button's
// number (1 left, 2 right, 3 middle, 4 and 5 the X buttons).
Event ButtonEvent(UINT message, WPARAM wparam);
// WM_MOUSEMOVE: the buttons held, and the position in pixels of the form's
// inner area.
Event MouseMoveEvent(WPARAM keys, POINT position);

}  // namespace host::win32
