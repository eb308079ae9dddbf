#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "tests/support/session.h"

namespace {

struct Tick {
  float left, step_x, top, step_y;  // after the tick
};

// A sprite of frame size on a window of the given inner size in pixels, at a
// given place; flight ticks are then run by hand, with nothing else due.
Session& Prepare(Session& s, int width_px, int height_px, float left, float top) {
  s.sim.SetInnerSize(width_px, height_px);
  EXPECT_TRUE(s.Start());
  s.form->Image1.Picture(s.form->Image3(0).Picture());
  s.form->Image1.Left(left);
  s.form->Image1.Top(top);
  return s;
}

void ExpectTicks(Session& s, const std::vector<Tick>& ticks) {
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    s.form->Timer2_Timer();
    const Tick& want = ticks[i];
    EXPECT_EQ(s.form->Image1.Left(), want.left) << "tick " << i + 1;
    EXPECT_EQ(s.form->StepX, want.step_x) << "tick " << i + 1;
    EXPECT_EQ(s.form->Image1.Top(), want.top) << "tick " << i + 1;
    EXPECT_EQ(s.form->StepY, want.step_y) << "tick " << i + 1;
  }
}

TEST(Flight, WorkedExample) {
  // 900 by 900 twips, a 750 by 750 sprite: both limits are 150. The strict
  // comparisons let the sprite reach 0 and 150 and turn one step later.
  Session s;
  Prepare(s, 60, 60, 0, 0);
  ExpectTicks(s, {{50, 50, 100, 100},
                  {100, 50, 200, -100},
                  {150, 50, 100, -100},
                  {200, -50, 0, -100},
                  {150, -50, -100, 100},
                  {100, -50, 0, 100},
                  {50, -50, 100, 100},
                  {0, -50, 200, -100},
                  {-50, 50, 100, -100},
                  {0, 50, 0, -100}});
}

TEST(Flight, FirstTickStartsFromTheStartPlaceWithTheDesignSize) {
  Session s;
  s.sim.SetTimerOffset("Timer1", 100);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntil(200));
  EXPECT_EQ(s.form->Image1.Left(), 2750);
  EXPECT_EQ(s.form->Image1.Top(), 1630);
}

TEST(Flight, DesignSizeFormsTheLimitsUntilTheFirstFrame) {
  // 1500 x 1500 twips: limits 450 and 720 with the design size 1050 x 780,
  // 750 and 750 with a frame.
  Session s;
  s.sim.SetInnerSize(100, 100);
  ASSERT_TRUE(s.Start());
  s.form->Image1.Left(450);
  s.form->Image1.Top(650);
  s.form->Timer2_Timer();  // 500 > 450 and 750 > 720: both turn
  EXPECT_EQ(s.form->StepX, -50);
  EXPECT_EQ(s.form->StepY, -100);
}

TEST(Flight, CornerTurnsBothSteps) {
  Session s;
  Prepare(s, 60, 60, 150, 150);
  ExpectTicks(s, {{200, -50, 250, -100}, {150, -50, 150, -100}});
}

TEST(Flight, WindowNarrowerThanTheSpriteJittersAcross) {
  Session s;
  Prepare(s, 40, 200, 100, 100);  // 600 twips wide: the limit is -150
  ExpectTicks(
      s, {{150, -50, 200, 100}, {100, 50, 300, 100}, {150, -50, 400, 100}, {100, 50, 500, 100}});
}

TEST(Flight, WindowLowerThanTheSpriteJittersVertically) {
  Session s;
  Prepare(s, 200, 40, 100, 100);
  ExpectTicks(s, {{150, 50, 200, -100}, {200, 50, 100, 100}, {250, 50, 200, -100}});
}

TEST(Flight, WindowThatShrankLeavesTheSpriteOutsideJittering) {
  Session s;
  Prepare(s, 200, 200, 2000, 1000);  // 3000 x 3000 twips: inside
  s.form->Timer2_Timer();
  EXPECT_EQ(s.form->StepX, 50);
  s.sim.SetInnerSize(60, 200);  // now 900 wide: the sprite is far beyond
  ExpectTicks(s, {{2100, -50, 1200, 100},
                  {2050, 50, 1300, 100},
                  {2100, -50, 1400, 100},
                  {2050, 50, 1500, 100}});
}

TEST(Flight, NextTickUsesTheNewSizeAtOnce) {
  Session s;
  Prepare(s, 200, 200, 100, 100);
  s.sim.SetInnerSize(60, 200);  // limit across 150
  ExpectTicks(s, {{150, 50, 200, 100}, {200, -50, 300, 100}});
}

struct OverflowCase {
  const char* name;
  float left, top, step_x;
  int width_px;
};

void PrintTo(const OverflowCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class FlightOverflow : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(FlightOverflow, IsTheRunTimeError) {
  Session s;
  Prepare(s, GetParam().width_px, 200, GetParam().left, GetParam().top);
  s.form->StepX = GetParam().step_x;
  EXPECT_THROW(s.form->Timer2_Timer(), host::sim::Exited);
  EXPECT_EQ(s.sim.error_line(), "Flitterpane: run-time error: overflow");
  EXPECT_EQ(s.sim.exit_status(), 1);
}

INSTANTIATE_TEST_SUITE_P(Results, FlightOverflow,
                         ::testing::Values(OverflowCase{"Sum", FLT_MAX, 0, FLT_MAX, 200},
                                           OverflowCase{"NegativeSum", -FLT_MAX, 0, -FLT_MAX, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Flight, DifferenceThatDoesNotFitIsTheRunTimeError) {
  Session s;
  s.sim.SetTwipsPerPixel(FLT_MAX);  // ScaleWidth is then beyond any float
  s.sim.SetInnerSize(1, 1);
  ASSERT_TRUE(s.Start());
  s.form->Image1.Picture(s.form->Image3(0).Picture());  // Width: 50 x FLT_MAX = inf
  EXPECT_THROW(s.form->Timer2_Timer(), host::sim::Exited);
  EXPECT_EQ(s.sim.exit_status(), 1);
}

}  // namespace
