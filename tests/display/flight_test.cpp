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

// A window narrower than the sprite makes the limit negative: the sprite walks
// in to the left edge and swings there, one step out and back, rather than
// wherever it stood.
TEST(Flight, WindowNarrowerThanTheSpriteKeepsItAtTheLeftEdge) {
  Session s;
  Prepare(s, 40, 200, 100, 100);  // 600 twips wide: the limit is -150
  ExpectTicks(s, {{150, -50, 200, 100},
                  {100, -50, 300, 100},
                  {50, -50, 400, 100},
                  {0, -50, 500, 100},
                  {-50, 50, 600, 100},
                  {0, -50, 700, 100},
                  {-50, 50, 800, 100}});
}

TEST(Flight, WindowLowerThanTheSpriteKeepsItAtTheTopEdge) {
  Session s;
  Prepare(s, 200, 40, 100, 100);
  ExpectTicks(s, {{150, 50, 200, -100},
                  {200, 50, 100, -100},
                  {250, 50, 0, -100},
                  {300, 50, -100, 100},
                  {350, 50, 0, -100},
                  {400, 50, -100, 100}});
}

// Runs flight ticks until the sprite stands wholly inside the inner area, at
// most `limit` of them; returns how many it took, or limit + 1.
int TicksUntilInside(Session& s, int limit) {
  const auto inside = [&] {
    const host::Image& sprite = s.form->Image1;
    return sprite.Left() >= 0 && sprite.Left() + sprite.Width() <= s.form->ScaleWidth() &&
           sprite.Top() >= 0 && sprite.Top() + sprite.Height() <= s.form->ScaleHeight();
  };
  for (int tick = 1; tick <= limit; ++tick) {
    s.form->Timer2_Timer();
    if (inside()) return tick;
  }
  return limit + 1;
}

TEST(Flight, WindowThatShrankBringsTheSpriteBackAtItsSpeed) {
  Session s;
  Prepare(s, 200, 200, 2000, 1000);  // 3000 x 3000 twips: inside
  s.form->Timer2_Timer();
  EXPECT_EQ(s.form->StepX, 50);
  s.sim.SetInnerSize(60, 200);  // now 900 wide, the limit 150: 1900 beyond
  ExpectTicks(s, {{2100, -50, 1200, 100}, {2050, -50, 1300, 100}, {2000, -50, 1400, 100}});
  // 2000 down to 150 in steps of 50, turning no more on the way.
  EXPECT_EQ(TicksUntilInside(s, 100), 37);
  EXPECT_EQ(s.form->Image1.Left(), 150);
  EXPECT_EQ(s.form->StepX, -50);
}

// A sprite far beyond an edge, as a shrinking window leaves it (or a host that
// placed it there): whether its step carries it out or already in, the step
// turns at most once, and it walks back in at its normal speed.
struct BeyondCase {
  const char* name;
  int width_px, height_px;
  float left, top, step_x, step_y;
  std::vector<Tick> ticks;  // from the start to the first tick wholly inside
};

void PrintTo(const BeyondCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class FlightBeyondAnEdge : public ::testing::TestWithParam<BeyondCase> {};

TEST_P(FlightBeyondAnEdge, ComesBackInside) {
  const BeyondCase& c = GetParam();
  Session s;
  Prepare(s, c.width_px, c.height_px, c.left, c.top);
  s.form->StepX = c.step_x;
  s.form->StepY = c.step_y;
  ExpectTicks(s, c.ticks);
}

// 900 twips across or down, a 750 sprite: that limit is 150; the other axis
// has 3000 twips, room enough to fly straight on.
INSTANTIATE_TEST_SUITE_P(Cases, FlightBeyondAnEdge,
                         ::testing::Values(BeyondCase{"RightMovingOut",
                                                      60,
                                                      200,
                                                      350,
                                                      1000,
                                                      50,
                                                      100,
                                                      {{400, -50, 1100, 100},
                                                       {350, -50, 1200, 100},
                                                       {300, -50, 1300, 100},
                                                       {250, -50, 1400, 100},
                                                       {200, -50, 1500, 100},
                                                       {150, -50, 1600, 100}}},
                                           BeyondCase{"RightMovingIn",
                                                      60,
                                                      200,
                                                      350,
                                                      1000,
                                                      -50,
                                                      100,
                                                      {{300, -50, 1100, 100},
                                                       {250, -50, 1200, 100},
                                                       {200, -50, 1300, 100},
                                                       {150, -50, 1400, 100}}},
                                           BeyondCase{"LeftMovingOut",
                                                      60,
                                                      200,
                                                      -200,
                                                      1000,
                                                      -50,
                                                      100,
                                                      {{-250, 50, 1100, 100},
                                                       {-200, 50, 1200, 100},
                                                       {-150, 50, 1300, 100},
                                                       {-100, 50, 1400, 100},
                                                       {-50, 50, 1500, 100},
                                                       {0, 50, 1600, 100}}},
                                           BeyondCase{"BottomMovingOut",
                                                      200,
                                                      60,
                                                      1000,
                                                      550,
                                                      50,
                                                      100,
                                                      {{1050, 50, 650, -100},
                                                       {1100, 50, 550, -100},
                                                       {1150, 50, 450, -100},
                                                       {1200, 50, 350, -100},
                                                       {1250, 50, 250, -100},
                                                       {1300, 50, 150, -100}}},
                                           BeyondCase{"TopMovingOut",
                                                      200,
                                                      60,
                                                      1000,
                                                      -400,
                                                      50,
                                                      -100,
                                                      {{1050, 50, -500, 100},
                                                       {1100, 50, -400, 100},
                                                       {1150, 50, -300, 100},
                                                       {1200, 50, -200, 100},
                                                       {1250, 50, -100, 100},
                                                       {1300, 50, 0, 100}}},
                                           BeyondCase{"BottomRightCornerMovingOut",
                                                      60,
                                                      60,
                                                      350,
                                                      550,
                                                      50,
                                                      100,
                                                      {{400, -50, 650, -100},
                                                       {350, -50, 550, -100},
                                                       {300, -50, 450, -100},
                                                       {250, -50, 350, -100},
                                                       {200, -50, 250, -100},
                                                       {150, -50, 150, -100}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window smaller than the start place, 2700, 1530 (a small screen, a high
// dpi, a preview): the real timers run from the start, and the sprite comes
// into sight within (distance / step + 2) ticks of the farther axis, counted
// from the start place with the frame size.
struct SmallWindowCase {
  const char* name;
  int width_px, height_px;
  float twips_per_pixel;
  int ticks;
};

void PrintTo(const SmallWindowCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class FlightInASmallWindow : public ::testing::TestWithParam<SmallWindowCase> {};

TEST_P(FlightInASmallWindow, BringsTheSpriteInFromTheStartPlace) {
  const SmallWindowCase& c = GetParam();
  Session s;
  s.sim.SetInnerSize(c.width_px, c.height_px);
  s.sim.SetTwipsPerPixel(c.twips_per_pixel);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntil(c.ticks * 200));
  const Form1& f = *s.form;
  EXPECT_GE(f.Image1.Left(), 0);
  EXPECT_LE(f.Image1.Left() + f.Image1.Width(), f.ScaleWidth());
  EXPECT_GE(f.Image1.Top(), 0);
  EXPECT_LE(f.Image1.Top() + f.Image1.Height(), f.ScaleHeight());
}

INSTANTIATE_TEST_SUITE_P(Cases, FlightInASmallWindow,
                         // 3000 x 2250 twips: 450 beyond the limit 2250 across, 9 steps.
                         ::testing::Values(SmallWindowCase{"Preview200x150", 200, 150, 15, 11},
                                           // 2400 x 1800 twips, a 375 twips sprite: 675 beyond the
                                           // limit 2025 across, 13.5 steps.
                                           SmallWindowCase{"Screen320x240At192Dpi", 320, 240, 7.5F,
                                                           16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Flight, WindowSmallerThanTheSpriteHoldsItAtTheTopLeftCorner) {
  // 600 x 600 twips, less than the sprite both ways: it walks from the start
  // place to the corner, 2700 / 50 + 1 ticks across, and stays there; 1530 is
  // no whole number of steps down, so it swings between 30 and -70 there.
  Session s;
  s.sim.SetInnerSize(40, 40);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntil(56 * 200));
  for (int tick = 57; tick <= 80; ++tick) {
    ASSERT_TRUE(s.RunUntil(tick * 200));
    EXPECT_TRUE(s.form->Image1.Left() == 0 || s.form->Image1.Left() == -50) << tick;
    EXPECT_TRUE(s.form->Image1.Top() == 30 || s.form->Image1.Top() == -70) << tick;
  }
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
