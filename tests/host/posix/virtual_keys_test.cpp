/*
 * Checks VirtualKeyCode against a table of X keysyms and keycodes. Each row carries a keycode that
 * differs from the expected virtual key wherever a mapping exists, so a result that merely fell
 * back to the keycode would fail there.
 */
#include "host/posix/virtual_keys.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdint>

namespace {

struct KeyCase {
  std::uint32_t keysym;
  unsigned keycode;
  std::int16_t virtual_key;
};

void PrintTo(const KeyCase& k, std::ostream* os) { *os << "keysym 0x" << std::hex << k.keysym; }

class VirtualKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKey, IsTheWindowsCodeWhereOneMapsElseTheKeycode) {
  EXPECT_EQ(host::posix::VirtualKeyCode(GetParam().keysym, GetParam().keycode),
            GetParam().virtual_key);
}

// Letters expect the upper-case code: keysym a is 0x61 and gives 'A', 0x41. The right Shift and
// the left Control and Alt expect the codes that do not tell sides apart, 0x10, 0x11 and 0x12.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKey,
    ::testing::Values(KeyCase{XKB_KEY_a, 38, 'A'}, KeyCase{XKB_KEY_z, 52, 'Z'},
                      KeyCase{XKB_KEY_0, 19, '0'}, KeyCase{XKB_KEY_9, 18, '9'},
                      KeyCase{XKB_KEY_F1, 67, 0x70}, KeyCase{XKB_KEY_F12, 96, 0x7B},
                      KeyCase{XKB_KEY_KP_0, 90, 0x60}, KeyCase{XKB_KEY_KP_9, 81, 0x69},
                      KeyCase{XKB_KEY_space, 65, 0x20}, KeyCase{XKB_KEY_Return, 36, 0x0D},
                      KeyCase{XKB_KEY_Escape, 9, 0x1B}, KeyCase{XKB_KEY_Left, 113, 0x25},
                      KeyCase{XKB_KEY_Down, 116, 0x28}, KeyCase{XKB_KEY_Shift_R, 62, 0x10},
                      KeyCase{XKB_KEY_Control_L, 37, 0x11}, KeyCase{XKB_KEY_Alt_L, 64, 0x12},
                      // No virtual key: the keycode, so every key still reports.
                      KeyCase{XKB_KEY_EuroSign, 26, 26}, KeyCase{XKB_KEY_NoSymbol, 200, 200}));

}  // namespace
