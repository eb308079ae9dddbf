// The codes a KeyDown and a MouseMove carry, from what X reports: a key as the
// Windows virtual-key code where one maps simply, the held buttons and
// modifiers as the form host's bit masks.
#pragma once

#include <X11/X.h>

#include <cstdint>

namespace host::x11 {

// The key's unshifted keysym as a virtual-key code (letters 'A'..'Z', digits
// '0'..'9', F1.., arrows, Escape ...); any other key as its X keycode.
std::int16_t VirtualKeyCode(KeySym keysym, unsigned int x_keycode);
// 1 Shift, 2 Ctrl, 4 Alt (Mod1).
std::int16_t ShiftState(unsigned int state);
// 1 left, 2 right, 4 middle (X buttons 1, 3 and 2).
std::int16_t ButtonState(unsigned int state);

}  // namespace host::x11
