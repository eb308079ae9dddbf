// The codes a KeyDown and a MouseMove carry, from what X reports: the held
// buttons and modifiers as the form host's bit masks (the key itself is
// posix::VirtualKeyCode's, from its keysym).
#pragma once

#include <cstdint>

namespace host::x11 {

// 1 Shift, 2 Ctrl, 4 Alt (Mod1).
std::int16_t ShiftState(unsigned int state);
// 1 left, 2 right, 4 middle (X buttons 1, 3 and 2).
std::int16_t ButtonState(unsigned int state);

}  // namespace host::x11
