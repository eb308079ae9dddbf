/*
 * Checks which pointer moves, clicks and keys set QuitRequested on the form, and when a set flag
 * ends the run. Half of the tests call the form's handlers directly on a bare Form1, so only the
 * flag is seen. The others go through Session: input is queued with a virtual time in
 * milliseconds, RunUntil plays time forward, and its false result means the program has ended.
 * There the input itself ends nothing; the next flight tick (Timer2) does.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/session.h"

namespace {

struct Move {
  // In twips, 15 to a pixel, so {315, 600} lies one pixel right of {300, 600}.
  float x, y;
  std::int16_t button = 0;
  std::int16_t shift = 0;
};

struct WatchCase {
  const char* name;
  std::vector<Move> moves;
  bool quit;  // after the last move
};

void PrintTo(const WatchCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class MouseMoveWatch : public ::testing::TestWithParam<WatchCase> {};

TEST_P(MouseMoveWatch, SetsTheFlagOnlyWhenThePointerLeavesItsRestPlace) {
  Form1 form;
  for (Move m : GetParam().moves) form.Form_MouseMove(m.button, m.shift, m.x, m.y);
  EXPECT_EQ(form.QuitRequested, GetParam().quit);
}

// A place of (0, 0) counts as nothing recorded yet: in CornerIsRecordedAgain the move to (15, 30)
// becomes the rest place instead of leaving one. Both coordinates must be zero for that, so (0,
// 600) is kept. The case names become part of the gtest names and must stay unique, without spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Moves, MouseMoveWatch,
    ::testing::Values(
        WatchCase{"FirstMoveOnlyRecords", {{300, 600}}, false},
        WatchCase{"SamePlaceChangesNothing", {{300, 600}, {300, 600}, {300, 600}}, false},
        WatchCase{"OnePixelAcross", {{300, 600}, {315, 600}}, true},
        WatchCase{"OnePixelDown", {{300, 600}, {300, 615}}, true},
        WatchCase{"OneTwip", {{300, 600}, {301, 600}}, true},
        WatchCase{"BackToTheCorner", {{300, 600}, {0, 0}}, true},
        WatchCase{"ButtonAndShiftIgnored", {{300, 600}, {300, 600, 1, 3}}, false},
        WatchCase{"CornerIsRecordedAgain", {{0, 0}, {15, 30}}, false},
        WatchCase{"AfterCornerSamePlace", {{0, 0}, {15, 30}, {15, 30}}, false},
        WatchCase{"AfterCornerMoveAway", {{0, 0}, {15, 30}, {30, 30}}, true},
        WatchCase{"CornerForever", {{0, 0}, {0, 0}, {0, 0}}, false},
        WatchCase{"OneZeroCoordinateIsAPlace", {{0, 600}, {15, 600}}, true},
        WatchCase{"OneZeroCoordinateSamePlace", {{0, 600}, {0, 600}}, false},
        WatchCase{"RestPlaceIsNotMovedOn", {{300, 600}, {300, 600}, {315, 600}, {300, 600}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Watch, ClickOrKeyBeforeAnyMoveSetsTheFlag) {
  Form1 clicked;
  clicked.Form_Click();
  EXPECT_TRUE(clicked.QuitRequested);

  // Every key and shift state, modifiers included: nothing is filtered.
  for (std::int16_t key : {0, 16, 17, 18, 20, 27, 32, 65, 91, 255}) {
    for (std::int16_t shift : {0, 1, 2, 4, 7}) {
      Form1 form;
      form.Form_KeyDown(key, shift);
      EXPECT_TRUE(form.QuitRequested) << key << "/" << shift;
    }
  }
}

TEST(Watch, FlagStaysSetThroughLaterEvents) {
  Form1 form;
  std::int16_t none = 0;
  float x = 300, y = 600;
  form.Form_KeyDown(none, none);
  // The first move records a place and the second matches it; neither may clear the flag.
  form.Form_MouseMove(none, none, x, y);
  form.Form_MouseMove(none, none, x, y);
  EXPECT_TRUE(form.QuitRequested);
}

TEST(Watch, HostReportsPositionsInTwips) {
  // At 15 twips per pixel the first move rests at (300, 600); a one-pixel
  // move is 15 twips and ends the run at the next flight tick.
  Session s("/S");
  ASSERT_TRUE(s.Start());
  s.sim.MouseMove(250, 20, 40);
  s.sim.MouseMove(300, 20, 40, 1, 1);
  ASSERT_TRUE(s.RunUntil(500));
  EXPECT_FALSE(s.form->QuitRequested);
  s.sim.MouseMove(500, 21, 40);
  EXPECT_FALSE(s.RunUntil(1000));
  // Flight ticks come every 200 ms, so 600 is the first one after the move at 500.
  EXPECT_EQ(s.sim.log().back().time_ms, 600);
}

TEST(Watch, FlagSetWhileAFlightTickPumpsEndsItBeforeTheSpriteMoves) {
  Session s("/S");
  s.sim.SetTimerOffset("Timer1", 100);  // the flight tick runs alone
  ASSERT_TRUE(s.Start());
  // The offset adds to the 200 ms interval: Timer1 ticks at 300, and the flight ticks stay at 200
  // and 400. Stopping at 399 takes the position after the first flight tick.
  ASSERT_TRUE(s.RunUntil(399));
  const float left = s.form->Image1.Left(), top = s.form->Image1.Top();
  s.sim.KeyDown(400, 32);  // waiting when the tick at 400 pumps
  EXPECT_FALSE(s.RunUntil(2000));
  EXPECT_EQ(s.sim.log().back().time_ms, 400);
  EXPECT_EQ(s.form->Image1.Left(), left);
  EXPECT_EQ(s.form->Image1.Top(), top);
  EXPECT_EQ(s.form->StepX, 50);
  EXPECT_EQ(s.form->StepY, 100);
}

TEST(Watch, WingBeatGoesOnUntilTheFlightTickEndsTheRun) {
  Session s("/S");
  s.sim.SetTimerOffset("Timer2", 150);
  ASSERT_TRUE(s.Start());
  // Sets the flag before either timer has ticked: Timer1 is first due at 200, Timer2 at 350.
  s.sim.Click(150);
  EXPECT_FALSE(s.RunUntil(2000));
  // The wing-beat at 200 still shows frame 0; the flight tick at 350 ends it.
  EXPECT_EQ(s.sim.ticks("Timer1"), 1);
  EXPECT_EQ(s.form->FrameIndex, 1);
  EXPECT_EQ(s.sim.log().back().time_ms, 350);
}

}  // namespace
