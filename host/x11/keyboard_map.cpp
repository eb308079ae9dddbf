/*
 * Keeps a table of keysyms by keycode, filled in one of two ways: Load waits for it through Xlib,
 * while Ask and Collect split the same request into a send and a poll through XCB. Both replace
 * the first keycode, the row width and the keysyms together, and Unshifted reads that table alone.
 * An answer with no keysyms leaves the former table in use.
 */
#include "host/x11/keyboard_map.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <memory>

#include "host/x11/xcb_answer.h"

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

void KeyboardMap::Ask(Display* display) {
  int first = 0, last = 0;
  XDisplayKeycodes(display, &first, &last);
  // The sequence number is about to be overwritten, and without it the earlier reply could no
  // longer be taken from XCB.
  if (asked_) xcb_discard_reply(XGetXCBConnection(display), *asked_);
  asked_ = xcb_get_keyboard_mapping(XGetXCBConnection(display), static_cast<xcb_keycode_t>(first),
                                    static_cast<std::uint8_t>(last - first + 1))
               .sequence;
}

void KeyboardMap::Collect(Display* display) {
  if (!asked_) return;
  auto answer =
      PollForAnswer<xcb_get_keyboard_mapping_reply_t>(XGetXCBConnection(display), *asked_);
  if (!answer) return;
  // Cleared before the reply is checked, so a null one ends the request too and a later Ask has
  // nothing to discard.
  asked_.reset();
  const auto& reply = *answer;
  if (!reply || reply->keysyms_per_keycode == 0) return;
  int first = 0, last = 0;
  XDisplayKeycodes(display, &first, &last);
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
  const int count = xcb_get_keyboard_mapping_keysyms_length(reply.get());
  first_ = static_cast<unsigned>(first);
  per_keycode_ = reply->keysyms_per_keycode;
  keysyms_.assign(keysyms, keysyms + count);
}

KeySym KeyboardMap::Unshifted(unsigned keycode) const {
  if (keycode < first_ || per_keycode_ == 0) return NoSymbol;
  // Each keycode has a row of per_keycode_ entries: with first_ 8 and 7 a row, keycode 38 starts
  // at (38 - 8) * 7 = 210.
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
