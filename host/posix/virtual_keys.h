// A key as a KeyDown reports it on Linux: the Windows virtual-key code where
// one maps simply, from the key's keysym (X11 and xkbcommon share them).
#pragma once

#include <cstdint>

namespace host::posix {

// The key's unshifted keysym as a virtual-key code (letters 'A'..'Z', digits
// '0'..'9', F1.., arrows, Escape ...); any other key as its keycode (the X
// keycode, which is also xkbcommon's).
std::int16_t VirtualKeyCode(std::uint32_t keysym, unsigned int keycode);

}  // namespace host::posix
