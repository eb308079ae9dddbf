// Every way the saver ends on a real compositor: the user's return (a key, a
// click, a move away from the rest place), the signals, the compositor's
// close, the compositor gone.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>

#include "tests/host/wayland/e2e/saver_test.h"

namespace wayland_test {
namespace {

struct Return {
  const char* name;
  std::vector<std::vector<std::string>> inputs;  // swaymsg commands, or a key for wtype
};

void PrintTo(const Return& r, std::ostream* os) { *os << r.name; }

class UserReturns : public SaverTestWithParam<Return> {
 protected:
  void Input(const std::vector<std::string>& commands) {
    for (const std::string& command : commands) {
      if (command.starts_with("key ")) {
        ASSERT_EQ(Type(command.substr(4)), 0);
      } else {
        ASSERT_TRUE(sway_.Command(command));
      }
    }
  }
};

TEST_P(UserReturns, EndsTheSaverWithinAFlightTick) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite().has_value());
  const auto& inputs = GetParam().inputs;
  for (std::size_t i = 0; i + 1 < inputs.size(); ++i) Input(inputs[i]);
  if (inputs.size() > 1) {
    // The first move only sets the rest place: three flight ticks later the
    // saver still runs. Mapping under the pointer gave no move of its own.
    EXPECT_FALSE(saver->WaitForExit(600ms).has_value());
  }
  Input(inputs.back());
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Input, UserReturns,
    ::testing::Values(
        Return{"Key", {{"key space"}}}, Return{"ModifierKey", {{"key Shift_L"}}},
        Return{"Click", {{"seat seat0 cursor press button1", "seat seat0 cursor release button1"}}},
        Return{"RightClick",
               {{"seat seat0 cursor press button3", "seat seat0 cursor release button3"}}},
        Return{"OnePixelMoveAfterAFirstMove",
               {{"seat seat0 cursor move 20 20"}, {"seat seat0 cursor move 1 0"}}},
        // sway turns buttons 4 to 7 into the wheel's axis events.
        Return{"WheelDown",
               {{"seat seat0 cursor press button5", "seat seat0 cursor release button5"}}},
        Return{"WheelRight",
               {{"seat seat0 cursor press button7", "seat seat0 cursor release button7"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverTest, AKeyAlreadyHeldWhenTheWindowComesIsNoPress) {
  // wtype holds the key down, the saver starts, then the key comes up: the
  // key was pressed before the window had the focus, so nothing ends it.
  auto holder = std::make_unique<ChildProcess>(
      std::vector<std::string>{"wtype", "-P", "space", "-s", "2000", "-p", "space"}, Environment());
  std::this_thread::sleep_for(300ms);
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  EXPECT_TRUE(ExitedWith(holder->WaitForExit(kMapLimit), 0));
  EXPECT_FALSE(saver->WaitForExit(600ms).has_value());
}

TEST_F(SaverTest, SaysSoWhenTheCompositorGivesItNoKeyboardFocus) {
  // Mapped on a workspace that is not shown, the window gets no focus: a
  // compositor that keeps the keys elsewhere. Keys may then not end the
  // saver, and the user who started it is told why.
  ASSERT_TRUE(sway_.Command("assign [app_id=\"^flitterpane$\"] workspace elsewhere"));
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  EXPECT_TRUE(Eventually([&] { return !Stderr().empty(); }, kEndLimit));
  EXPECT_EQ(Stderr(),
            "Flitterpane: the compositor gave the saver no keyboard focus; keys may "
            "not end it\n");
  saver->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
}

TEST_F(SaverTest, WithAFullStandardErrorSaysNothingOfTheFocusAndStillEndsOnSigterm) {
  // A pipe nobody reads: the focus warning that cannot be written must not
  // stop the loop that reads the signal.
  test_support::FullFifo stderr_pipe(runtime_.path() + "/full.err");
  ASSERT_TRUE(sway_.Command("assign [app_id=\"^flitterpane$\"] workspace elsewhere"));
  auto saver = StartSaver({"/S"}, "full");
  ASSERT_TRUE(WaitForWindows());
  // Past the second the compositor is given to focus the window, and the
  // warning after it.
  EXPECT_FALSE(saver->WaitForExit(1500ms).has_value());
  saver->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  // All or nothing of each line: the pipe had no room for any.
  EXPECT_EQ(stderr_pipe.Drain(), "");
}

class EndingSignal : public SaverTestWithParam<int> {};

TEST_P(EndingSignal, UnloadsAndEndsWithStatus0) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  saver->Signal(GetParam());
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(SaverTest, TheCompositorsCloseUnloadsAndEndsWithStatus0) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite().has_value());
  // sway's kill sends xdg_toplevel.close.
  ASSERT_TRUE(sway_.Command("[app_id=\"^flitterpane$\"] kill"));
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

TEST_F(SaverTest, LostCompositorEndsItWithOneLineAndStatus1) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite().has_value());
  sway_.Kill();
  // The connection's hang-up wakes the saver's poll at once.
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(1s), 1));
  EXPECT_EQ(Stderr(), "Flitterpane: lost the connection to the Wayland compositor\n");
}

}  // namespace
}  // namespace wayland_test
