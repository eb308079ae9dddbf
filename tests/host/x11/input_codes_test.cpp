// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <X11/X.h>

#include "host/x11/input_codes.h"

namespace {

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

INSTANTIATE_TEST_SUITE_P(
    States, Masks,
    ::testing::Values(MaskCase{0, 0, 0}, MaskCase{ShiftMask, 1, 0}, MaskCase{ControlMask, 2, 0},
                      MaskCase{Mod1Mask, 4, 0}, MaskCase{ShiftMask | ControlMask | Mod1Mask, 7, 0},
                      // Caps Lock, Num Lock (Mod2) and Super (Mod4) are no shift state.
                      MaskCase{LockMask | Mod2Mask | Mod4Mask, 0, 0}, MaskCase{Button1Mask, 0, 1},
                      MaskCase{Button3Mask, 0, 2}, MaskCase{Button2Mask, 0, 4},
                      MaskCase{Button1Mask | Button2Mask | Button3Mask | ShiftMask, 1, 7}));

}  // namespace
