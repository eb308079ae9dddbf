#include "host/x11/keyboard_map.h"

#include <X11/Xutil.h>

#include <memory>

namespace host::x11 {

void KeyboardMap::Load(Display* display) {
  int first = 0, last = 0;
  XDisplayKeycodes(display, &first, &last);  // known since the connection opened
  int per_keycode = 0;
  const std::unique_ptr<KeySym, int (*)(void*)> keysyms(
      XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &per_keycode),
      XFree);
  if (!keysyms || per_keycode <= 0) return;
  first_ = static_cast<unsigned>(first);
  per_keycode_ = per_keycode;
  keysyms_.assign(keysyms.get(), keysyms.get() + (last - first + 1) * per_keycode);
}

KeySym KeyboardMap::Unshifted(unsigned keycode) const {
  if (keycode < first_ || per_keycode_ == 0) return NoSymbol;
  const std::size_t at = (keycode - first_) * static_cast<std::size_t>(per_keycode_);
  if (at >= keysyms_.size()) return NoSymbol;
  // A key with one keysym stands for both its cases, as the core protocol
  // has it: a letter key mapped to "A" alone is "a" unshifted.
  if (per_keycode_ == 1 || keysyms_[at + 1] == NoSymbol) {
    KeySym lower = NoSymbol, upper = NoSymbol;
    XConvertCase(keysyms_[at], &lower, &upper);
    return lower;
  }
  return keysyms_[at];
}

}  // namespace host::x11
