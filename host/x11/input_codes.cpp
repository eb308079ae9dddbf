/*
 * Maps X state masks to the host's bits; other bits, such as LockMask, are dropped.
 */
#include "host/x11/input_codes.h"

#include <X11/X.h>

namespace host::x11 {

std::int16_t ShiftState(unsigned int state) {
  return static_cast<std::int16_t>(((state & ShiftMask) ? 1 : 0) | ((state & ControlMask) ? 2 : 0) |
                                   ((state & Mod1Mask) ? 4 : 0));
}

std::int16_t ButtonState(unsigned int state) {
  // X numbers the middle button before the right: Button1Mask with Button3Mask gives 3.
  return static_cast<std::int16_t>(((state & Button1Mask) ? 1 : 0) |
                                   ((state & Button3Mask) ? 2 : 0) |
                                   ((state & Button2Mask) ? 4 : 0));
}

}  // namespace host::x11
