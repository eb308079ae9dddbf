// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include "host/x11/input_codes.h"

namespace {

// Both the keysym and the keycode go into the call, since the keycode is the answer when the
// keysym has no Windows code.
struct KeyCase {
  KeySym keysym;
  unsigned x_keycode;
  std::int16_t virtual_key;
};

void PrintTo(const KeyCase& k, std::ostream* os) { *os << "keysym 0x" << std::hex << k.keysym; }

class VirtualKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKey, IsTheWindowsCodeWhereOneMapsElseTheXKeycode) {
  EXPECT_EQ(host::x11::VirtualKeyCode(GetParam().keysym, GetParam().x_keycode),
            GetParam().virtual_key);
}

// XK_a is the small letter, yet the result is the capital 'A', as Windows numbers letter keys by
// their capitals. Runs keep their order: F1 is 0x70 and F12 is 0x70 + 11 = 0x7B. The right Shift
// gives the code that does not tell the sides apart. Where a virtual key is expected, it differs
// from the row's keycode, so passing the keycode through would fail.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKey,
    ::testing::Values(KeyCase{XK_a, 38, 'A'}, KeyCase{XK_z, 52, 'Z'}, KeyCase{XK_0, 19, '0'},
                      KeyCase{XK_9, 18, '9'}, KeyCase{XK_F1, 67, 0x70}, KeyCase{XK_F12, 96, 0x7B},
                      KeyCase{XK_KP_0, 90, 0x60}, KeyCase{XK_KP_9, 81, 0x69},
                      KeyCase{XK_space, 65, 0x20}, KeyCase{XK_Return, 36, 0x0D},
                      KeyCase{XK_Escape, 9, 0x1B}, KeyCase{XK_Left, 113, 0x25},
                      KeyCase{XK_Down, 116, 0x28}, KeyCase{XK_Shift_R, 62, 0x10},
                      KeyCase{XK_Control_L, 37, 0x11}, KeyCase{XK_Alt_L, 64, 0x12},
                      // No virtual key: the X keycode, so every key still reports.
                      KeyCase{XK_EuroSign, 26, 26}, KeyCase{NoSymbol, 200, 200}));

// One X state word feeds both conversions, so each row also shows that modifiers do not leak into
// the buttons, nor buttons into the shift state.
struct MaskCase {
  unsigned state;
  std::int16_t shift;
  std::int16_t buttons;
};

void PrintTo(const MaskCase& m, std::ostream* os) { *os << "state 0x" << std::hex << m.state; }

class Masks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(Masks, BecomeTheHostsShiftAndButtonBits) {
  EXPECT_EQ(host::x11::ShiftState(GetParam().state), GetParam().shift);
  EXPECT_EQ(host::x11::ButtonState(GetParam().state), GetParam().buttons);
}

// X counts the middle button as 2 and the right one as 3, while the host's bits are left 1, right
// 2, middle 4; hence Button3Mask gives 2 and Button2Mask gives 4. The last row adds them up: 1 + 2
// + 4 = 7, with Shift alone as 1.
INSTANTIATE_TEST_SUITE_P(
    States, Masks,
    ::testing::Values(MaskCase{0, 0, 0}, MaskCase{ShiftMask, 1, 0}, MaskCase{ControlMask, 2, 0},
                      MaskCase{Mod1Mask, 4, 0}, MaskCase{ShiftMask | ControlMask | Mod1Mask, 7, 0},
                      // Caps Lock, Num Lock (Mod2) and Super (Mod4) are no shift state.
                      MaskCase{LockMask | Mod2Mask | Mod4Mask, 0, 0}, MaskCase{Button1Mask, 0, 1},
                      MaskCase{Button3Mask, 0, 2}, MaskCase{Button2Mask, 0, 4},
                      MaskCase{Button1Mask | Button2Mask | Button3Mask | ShiftMask, 1, 7}));

}  // namespace
