// The portable form host's own rules, on a small window of the test's own:
// timer events never nest inside themselves, an unload inside a nested pump
// ends the program only once the outermost operation returns, a scene that
// names a control the window lacks is the run-time error, and clicks are made
// of the backends' presses, releases and wheel turns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/sim/sim_platform.h"

namespace {

using ::testing::ElementsAre;

constexpr host::WindowRecord kWindow{"TestForm", "Test", 0xC0C0C0, 0, 2,    false, false,
                                     false,      3,      0,        0, 1000, 1000};
constexpr std::array<host::ControlRecord, 2> kTimers{
    host::ControlRecord{"TimerA", host::kNoIndex, host::ControlKind::Timer, 0, 0, 0, 0, false, 200,
                        host::kNoPicture},
    host::ControlRecord{"TimerB", host::kNoIndex, host::ControlKind::Timer, 0, 0, 0, 0, false, 200,
                        host::kNoPicture}};
constexpr host::SceneDescription kScene{kWindow, kTimers, {}};

class TestForm final : public host::Form {
 public:
  std::function<void()> on_a, on_b;
  std::function<void(std::int16_t&)> on_unload;
  std::vector<std::string> seen;
  int clicks = 0;

  host::Timer TimerA{[this] { Run("A", on_a); }};
  host::Timer TimerB{[this] { Run("B", on_b); }};

  void Form_Click() override { ++clicks; }
  void Form_Unload(std::int16_t& Cancel) override {
    seen.push_back("Unload");
    if (on_unload) on_unload(Cancel);
  }
  host::Image* FindImage(std::string_view, std::int16_t) override { return nullptr; }
  host::Timer* FindTimer(std::string_view name) override {
    if (name == "TimerA") return &TimerA;
    if (name == "TimerB") return &TimerB;
    return nullptr;
  }

 private:
  void Run(const char* name, const std::function<void()>& body) {
    seen.push_back(std::string(name) + " in");
    if (body) body();
    seen.push_back(std::string(name) + " out");
  }
};

struct HostRun {
  host::sim::SimPlatform sim;
  host::Host host{sim};
  TestForm* form = nullptr;
  bool Start(const host::SceneDescription& scene = kScene) {
    auto window = std::make_unique<TestForm>();
    form = window.get();
    return sim.Load(host, std::move(window), scene);
  }
};

TEST(Host, TimerEventNeverNestsInsideItself) {
  HostRun run;
  run.sim.SetTimerOffset("TimerB", 50);
  ASSERT_TRUE(run.Start());
  bool slow = true;
  // The first tick of A runs long: three more periods pass while it pumps.
  run.form->on_a = [&] {
    if (std::exchange(slow, false)) run.sim.RunUntil(run.host, 800);
  };
  ASSERT_TRUE(run.sim.RunUntil(run.host, 1000));
  // B's ticks nest inside A's long one; A's own ticks that came due meanwhile
  // are dropped, and A runs again only at 1000.
  EXPECT_THAT(run.form->seen, ElementsAre("A in", "B in", "B out", "B in", "B out", "B in", "B out",
                                          "A out", "B in", "B out", "A in", "A out"));
}

TEST(Host, UnloadInANestedPumpEndsOnceTheOutermostOperationReturns) {
  HostRun run;
  ASSERT_TRUE(run.Start());
  run.sim.Close(200);
  run.form->on_a = [&] { host::DoEvents(); };
  EXPECT_FALSE(run.sim.RunUntil(run.host, 1000));
  // The operation that pumped goes on to its end; nothing is delivered after
  // the window is gone, and then the program ends.
  EXPECT_THAT(run.form->seen, ElementsAre("A in", "B in", "B out", "Unload", "A out"));
  EXPECT_THAT(run.sim.events(), ElementsAre("CreateWindow \"Test\"", "TimerA tick", "TimerB tick",
                                            "Close", "DestroyWindow", "Exit(0)"));
}

TEST(Host, CancelledUnloadKeepsTheWindow) {
  HostRun run;
  ASSERT_TRUE(run.Start());
  run.form->on_unload = [](std::int16_t& Cancel) { Cancel = 1; };
  run.sim.Close(100);
  ASSERT_TRUE(run.sim.RunUntil(run.host, 1000));
  EXPECT_FALSE(run.sim.destroyed());
  EXPECT_EQ(run.sim.ticks("TimerA"), 5);
}

TEST(Host, SceneNamingAControlTheWindowLacksIsTheRunTimeError) {
  constexpr std::array<host::ControlRecord, 1> kStranger{
      host::ControlRecord{"Timer9", host::kNoIndex, host::ControlKind::Timer, 0, 0, 0, 0, false,
                          200, host::kNoPicture}};
  HostRun run;
  EXPECT_FALSE(run.Start({kWindow, kStranger, {}}));
  EXPECT_EQ(run.sim.error_line(), "Flitterpane: run-time error: the window has no timer Timer9");
  EXPECT_EQ(run.sim.exit_status(), 1);
  EXPECT_FALSE(run.sim.shown());
}

// One input of a click case: a press (+n), a release (-n) of button n, or a
// turn of the wheel (0).
struct ClickCase {
  const char* name;
  std::vector<int> input;
  int clicks;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class Clicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(Clicks, AreAPressAndAReleaseOfTheSameButtonOrAWheelTurn) {
  HostRun run;
  ASSERT_TRUE(run.Start());
  std::int64_t at = 10;
  for (const int input : GetParam().input) {
    if (input > 0) run.sim.ButtonDown(at, static_cast<std::int16_t>(input));
    if (input < 0) run.sim.ButtonUp(at, static_cast<std::int16_t>(-input));
    if (input == 0) run.sim.Wheel(at);
    at += 10;
  }
  ASSERT_TRUE(run.sim.RunUntil(run.host, at));
  EXPECT_EQ(run.form->clicks, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Host, Clicks,
    ::testing::Values(ClickCase{"press_and_release", {1, -1}, 1},
                      ClickCase{"release_of_a_button_held_at_start", {-1}, 0},
                      ClickCase{"second_button_then_the_one_held_at_start", {2, -1}, 0},
                      ClickCase{"second_button_held_at_start_then_its_own", {2, -1, -2}, 1},
                      ClickCase{"two_buttons_nested", {1, 3, -3, -1}, 2},
                      ClickCase{"release_twice", {1, -1, -1}, 1},
                      ClickCase{"an_x_button", {5, -5}, 1},
                      ClickCase{"no_button_of_a_mouse", {33, -33}, 0},
                      ClickCase{"a_wheel_turn", {0}, 1},
                      ClickCase{"wheel_turns_while_a_button_is_held", {1, 0, 0}, 2}));

}  // namespace
