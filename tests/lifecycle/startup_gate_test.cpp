/*
 * Checks the gate that decides during Load whether the saver runs, and the ways a run then ends.
 * Each test sets up a Session, queues input or changes the simulated host before Start, and
 * compares the host's event log, cursor counter and tick counts. Start returns false when the
 * program has already ended by the time Load returns. Two endings are told apart: a quit request
 * exits directly and leaves the pointer hidden, while an unload raises the cursor counter and
 * destroys the window before the exit.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/session.h"

using ::testing::ElementsAre;

namespace {

struct GateCase {
  const char* command;
  bool runs;
};

// Lets gtest print the command line of a failing case; the cases have no name generator, since
// text such as "/S 123" is not valid in a test name.
void PrintTo(const GateCase& c, std::ostream* os) { *os << '"' << c.command << '"'; }

class GateByArgument : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateByArgument, RunsOnlyForTheRunSwitch) {
  Session s(GetParam().command);
  const bool running = s.Start();
  // The steps have their starting values whether or not the gate lets the saver run.
  EXPECT_EQ(s.form->StepX, 50);
  EXPECT_EQ(s.form->StepY, 100);
  if (GetParam().runs) {
    ASSERT_TRUE(running);
    EXPECT_EQ(s.sim.command_reads(), 1);
    EXPECT_THAT(s.sim.events(),
                ElementsAre("CreateWindow \"Flitterpane\"", "Show", "ShowCursor(0) = -1"));
    // The counter starts at 0. ShowCursor(0) lowers it to -1, which hides the pointer; any nonzero
    // argument, here -1, raises it, so a refused start ends at 1.
    EXPECT_EQ(s.sim.cursor_counter(), -1);
  } else {
    // Refused: Unload raises the counter once, the window is never shown, and
    // the program ends as Load returns, before any tick.
    EXPECT_FALSE(running);
    EXPECT_THAT(s.sim.events(), ElementsAre("CreateWindow \"Flitterpane\"", "ShowCursor(-1) = 1",
                                            "DestroyWindow", "Exit(0)"));
    EXPECT_FALSE(s.sim.shown());
    EXPECT_EQ(s.sim.cursor_counter(), 1);
  }
}

// The first two characters decide, and the letter may have either case: "/Sx" and "/s123" run.
// Leading blanks are not skipped, so " /S" is refused.
INSTANTIATE_TEST_SUITE_P(
    Arguments, GateByArgument,
    ::testing::Values(GateCase{"/S", true}, GateCase{"/s", true}, GateCase{"/Sx", true},
                      GateCase{"/s123", true}, GateCase{"/S 123", true}, GateCase{"/sS", true},
                      GateCase{"", false}, GateCase{"/", false}, GateCase{"S", false},
                      GateCase{"/c", false}, GateCase{"/C:1234", false}, GateCase{"/p 1234", false},
                      GateCase{"/a 1234", false}, GateCase{" /S", false}, GateCase{"-s", false},
                      GateCase{"//S", false}, GateCase{"\\S", false},
                      // U+017F, whose Unicode upper case is "S".
                      GateCase{"/\xC5\xBF", false}, GateCase{"/\xFF", false}));

TEST(Gate, SecondCopyIsRefusedWithoutReadingItsCommandLine) {
  Session s("/S");
  s.sim.SetPrevInstance(true);
  EXPECT_FALSE(s.Start());
  // A normal start reads the command line once; zero reads show that the check for an earlier copy
  // comes first.
  EXPECT_EQ(s.sim.command_reads(), 0);
  EXPECT_FALSE(s.sim.shown());
  EXPECT_EQ(s.sim.cursor_counter(), 1);
  EXPECT_EQ(s.form->StepX, 50);
  EXPECT_EQ(s.form->StepY, 100);
  EXPECT_EQ(s.sim.ticks("Timer1") + s.sim.ticks("Timer2"), 0);
}

TEST(Gate, RunningSaverTicksUntilAQuitRequest) {
  Session s("/S");
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntil(1000));
  // RunUntil includes its end time, so the ticks are those at 200, 400, 600, 800 and 1000.
  EXPECT_EQ(s.sim.ticks("Timer1"), 5);
  EXPECT_EQ(s.sim.ticks("Timer2"), 5);
  EXPECT_FALSE(s.sim.destroyed());
}

TEST(Gate, KeyWaitingWhenTheWindowIsShownEndsTheRunInsideLoad) {
  Session s("/S");
  s.sim.KeyDown(0, 65);
  EXPECT_FALSE(s.Start());
  // No "ShowCursor(-1)" and no "DestroyWindow": the key ends the program without going through
  // Unload.
  EXPECT_THAT(s.sim.events(), ElementsAre("CreateWindow \"Flitterpane\"", "Show",
                                          "ShowCursor(0) = -1", "KeyDown 65", "Exit(0)"));
  EXPECT_EQ(s.sim.ticks("Timer1") + s.sim.ticks("Timer2"), 0);
}

TEST(Gate, TickAlreadyDueWhenTheWindowIsShownRunsInsideTheGatesPump) {
  Session s("/S");
  // Longer than the 200 ms interval, so both timers are overdue when the gate pumps.
  s.sim.SetShowTakes(250);
  ASSERT_TRUE(s.Start());
  // Both first ticks ran before Load returned, after the pointer was hidden:
  // in the pump of the gate.
  EXPECT_THAT(s.sim.events(), ElementsAre("CreateWindow \"Flitterpane\"", "Show",
                                          "ShowCursor(0) = -1", "Timer2 tick", "Timer1 tick"));
  EXPECT_EQ(s.form->FrameIndex, 1);
  EXPECT_EQ(s.form->Image1.Left(), 2750);
  EXPECT_EQ(s.form->Image1.Top(), 1630);
}

TEST(Gate, QuitRequestEndsAtOnceWithoutShowingThePointer) {
  Session s("/S");
  ASSERT_TRUE(s.Start());
  s.sim.Click(450);
  EXPECT_FALSE(s.RunUntil(2000));
  EXPECT_EQ(s.sim.exit_status(), 0);
  EXPECT_FALSE(s.sim.destroyed());  // ended at once: Unload never ran
  // Still hidden, because only Unload would raise the counter again.
  EXPECT_EQ(s.sim.cursor_counter(), -1);
  const auto events = s.sim.events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "ShowCursor(0) = -1"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "ShowCursor(-1) = 0"), 0);
  // The click came after the second flight tick; the third ended the program.
  EXPECT_EQ(s.sim.ticks("Timer2"), 3);
  EXPECT_EQ(s.sim.log().back().time_ms, 600);
}

TEST(Gate, UnloadFromOutsideShowsThePointerAgainAndEnds) {
  Session s("/S");
  ASSERT_TRUE(s.Start());
  s.sim.Close(500);
  EXPECT_FALSE(s.RunUntil(2000));
  EXPECT_EQ(s.sim.cursor_counter(), 0);
  EXPECT_TRUE(s.sim.destroyed());
  const auto events = s.sim.events();
  // Only the tail is compared, since the ticks before the close at 500 are logged too.
  EXPECT_THAT(std::vector<std::string>(events.end() - 4, events.end()),
              ElementsAre("Close", "ShowCursor(-1) = 0", "DestroyWindow", "Exit(0)"));
}

TEST(Gate, UnloadWhileTheGatePumpsEndsThroughUnloadWhenLoadReturns) {
  Session s("/S");
  // Due as soon as the window is shown, like the key at 0 above, but this path restores the
  // pointer and destroys the window.
  s.sim.Close(0);
  EXPECT_FALSE(s.Start());
  EXPECT_THAT(s.sim.events(),
              ElementsAre("CreateWindow \"Flitterpane\"", "Show", "ShowCursor(0) = -1", "Close",
                          "ShowCursor(-1) = 0", "DestroyWindow", "Exit(0)"));
}

}  // namespace
