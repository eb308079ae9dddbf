#include "host/wayland/keyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "host/posix/unique_fd.h"
#include "host/posix/virtual_keys.h"

namespace host::wayland {
namespace {
// Evdev key codes are X (and xkb) key codes less 8.
constexpr std::uint32_t kXkbKeycodeOffset = 8;
}  // namespace

Keyboard::Keyboard(wl_seat* seat, std::deque<Event>& events)
    : events_(events), keyboard_(wl_seat_get_keyboard(seat)) {
  static constexpr wl_keyboard_listener kListener{OnKeymap, OnEnter,     OnLeave,
                                                  OnKey,    OnModifiers, OnRepeatInfo};
  wl_keyboard_add_listener(keyboard_.get(), &kListener, this);
}

std::int16_t Keyboard::shift() const {
  if (!state_) return 0;
  const auto active = [&](const char* name) {
    return xkb_state_mod_name_is_active(state_.get(), name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  return static_cast<std::int16_t>((active(XKB_MOD_NAME_SHIFT) ? 1 : 0) |
                                   (active(XKB_MOD_NAME_CTRL) ? 2 : 0) |
                                   (active(XKB_MOD_NAME_ALT) ? 4 : 0));
}

void Keyboard::OnKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                        std::uint32_t size) {
  auto* self = static_cast<Keyboard*>(data);
  posix::UniqueFd owned(fd);
  self->state_.reset();
  self->keymap_.reset();
  self->keymap_fd_ = posix::UniqueFd();
  // Without a keymap (or with one that does not load) keys still end the
  // saver; they report their key codes only.
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) return;
  self->keymap_fd_ = std::move(owned);
  self->keymap_size_ = size;
}

void Keyboard::Compile() {
  const posix::UniqueFd fd = std::move(keymap_fd_);
  if (!fd) return;
  // The keymap comes whole from the compositor, with nothing to include:
  // without these flags xkbcommon would look for include folders on disk
  // (/usr/share/X11/xkb, /etc/xkb, ~/.config/xkb, ~/.xkb) and read
  // XKB_DEFAULT_* from the environment, neither of which it needs.
  context_.reset(xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                                                XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
  if (!context_) return;
  void* text = mmap(nullptr, keymap_size_, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (text == MAP_FAILED) return;
  keymap_.reset(xkb_keymap_new_from_buffer(context_.get(), static_cast<const char*>(text),
                                           strnlen(static_cast<const char*>(text), keymap_size_),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
  munmap(text, keymap_size_);
  if (!keymap_) return;
  state_.reset(xkb_state_new(keymap_.get()));
  if (state_)
    xkb_state_update_mask(state_.get(), modifiers_[0], modifiers_[1], modifiers_[2], 0, 0,
                          modifiers_[3]);
}

void Keyboard::OnEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {
  // Keys already held when the focus comes are no presses.
  auto* self = static_cast<Keyboard*>(data);
  self->focused_ = true;
  self->ever_focused_ = true;
}

void Keyboard::OnLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
  static_cast<Keyboard*>(data)->focused_ = false;
}

void Keyboard::OnKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                     std::uint32_t state) {
  auto* self = static_cast<Keyboard*>(data);
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
  const xkb_keycode_t keycode = key + kXkbKeycodeOffset;
  if (self->keymap_fd_) self->Compile();
  xkb_keysym_t keysym = XKB_KEY_NoSymbol;
  if (self->keymap_) {
    // The unshifted keysym of the layout in use, as X11's XLookupKeysym
    // with index 0 gives it.
    const xkb_layout_index_t layout = xkb_state_key_get_layout(self->state_.get(), keycode);
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(self->keymap_.get(), keycode,
                                         layout == XKB_LAYOUT_INVALID ? 0 : layout, 0, &syms) > 0)
      keysym = syms[0];
  }
  Event event{Event::Kind::KeyDown};
  event.key_code = posix::VirtualKeyCode(keysym, keycode);
  event.shift = self->shift();
  self->events_.push_back(event);
}

void Keyboard::OnModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                           std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  auto* self = static_cast<Keyboard*>(data);
  self->modifiers_[0] = depressed;
  self->modifiers_[1] = latched;
  self->modifiers_[2] = locked;
  self->modifiers_[3] = group;
  if (self->state_)
    xkb_state_update_mask(self->state_.get(), depressed, latched, locked, 0, 0, group);
}

void Keyboard::OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

}  // namespace host::wayland
