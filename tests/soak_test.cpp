#include <gtest/gtest.h>

#include <cmath>

#include "tests/session.h"

namespace {

// A virtual day of ticks on a 1920 x 1080 screen: the steps keep their
// magnitudes and the sprite never strays more than one step beyond an edge.
TEST(Soak, VirtualDayKeepsTheSpriteOnScreen) {
  constexpr std::int64_t kTicks = 432'000;
  Session s;
  ASSERT_TRUE(s.Start());
  const float width = s.form->ScaleWidth(), height = s.form->ScaleHeight();
  for (std::int64_t tick = 1; tick <= kTicks; ++tick) {
    ASSERT_TRUE(s.RunUntil(tick * 200));
    const Form1& f = *s.form;
    ASSERT_EQ(std::fabs(f.StepX), 50) << tick;
    ASSERT_EQ(std::fabs(f.StepY), 100) << tick;
    ASSERT_GE(f.Image1.Left(), -50) << tick;
    ASSERT_LE(f.Image1.Left() + f.Image1.Width(), width + 50) << tick;
    ASSERT_GE(f.Image1.Top(), -100) << tick;
    ASSERT_LE(f.Image1.Top() + f.Image1.Height(), height + 100) << tick;
  }
  EXPECT_EQ(s.sim.ticks("Timer2"), kTicks);
  EXPECT_EQ(s.sim.ticks("Timer1"), kTicks);
}

}  // namespace
