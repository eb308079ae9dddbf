// The seat's keyboard: every key press on one of the saver's surfaces is a
// KeyDown, with the key and the shift state read through xkbcommon from the
// compositor's keymap, compiled at the first press: any key ends the saver,
// and the compile (some 0.7 MiB and 13 million instructions) is needed
// only then, most often never. Releases raise nothing, and there is no repeat: a
// Wayland client would have to make repeats itself.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <deque>
#include <memory>

#include "host/platform.h"
#include "host/posix/unique_fd.h"
#include "host/wayland/proxies.h"

namespace host::wayland {

struct XkbFree {
  void operator()(xkb_context* context) const { xkb_context_unref(context); }
  void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
  void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

class Keyboard {
 public:
  // Events go to `events`, in the order they come.
  Keyboard(wl_seat* seat, std::deque<Event>& events);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // One of the saver's surfaces has the keyboard focus.
  bool focused() const { return focused_; }
  bool ever_focused() const { return ever_focused_; }
  // 1 Shift, 2 Ctrl, 4 Alt, as the keys held now make it.
  std::int16_t shift() const;

 private:
  // The keymap the compositor sent last, compiled, with the modifiers as
  // they stand; nothing without one or when it does not load.
  void Compile();

  static void OnKeymap(void* data, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd,
                       std::uint32_t size);
  static void OnEnter(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface,
                      wl_array* keys);
  static void OnLeave(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface);
  static void OnKey(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                    std::uint32_t key, std::uint32_t state);
  static void OnModifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                          std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                          std::uint32_t group);
  static void OnRepeatInfo(void* data, wl_keyboard* keyboard, std::int32_t rate,
                           std::int32_t delay);

  std::deque<Event>& events_;
  KeyboardPtr keyboard_;
  std::unique_ptr<xkb_context, XkbFree> context_;
  std::unique_ptr<xkb_keymap, XkbFree> keymap_;
  std::unique_ptr<xkb_state, XkbFree> state_;
  posix::UniqueFd keymap_fd_;  // not compiled yet
  std::uint32_t keymap_size_ = 0;
  std::uint32_t modifiers_[4] = {};  // depressed, latched, locked, group
  bool focused_ = false;
  bool ever_focused_ = false;
};

}  // namespace host::wayland
