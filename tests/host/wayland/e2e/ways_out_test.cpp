// Every way the saver ends on a real compositor: the user's return (a key, a
// click, a move away from the rest place), the signals, the compositor's
// close, the compositor gone.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <sstream>

#include "tests/host/wayland/e2e/saver_test.h"

namespace wayland_test {
namespace {

struct Return {
  const char* name;
  std::vector<std::vector<Input>> inputs;  // given together, with a pause between
};

void PrintTo(const Return& r, std::ostream* os) { *os << r.name; }

class UserReturns : public CasesOnEachCompositor<Return> {
 protected:
  void Give(const std::vector<Input>& inputs) {
    for (const Input& input : inputs) ASSERT_TRUE(compositor().Give(input));
  }
};

TEST_P(UserReturns, EndsTheSaverWithinAFlightTick) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite().has_value());
  const auto& inputs = Case().inputs;
  for (std::size_t i = 0; i + 1 < inputs.size(); ++i) Give(inputs[i]);
  if (inputs.size() > 1) {
    // The first move only sets the rest place: three flight ticks later the
    // saver still runs. Mapping under the pointer gave no move of its own.
    EXPECT_FALSE(saver->WaitForExit(600ms).has_value());
  }
  Give(inputs.back());
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Input, UserReturns,
    ::testing::Combine(::testing::ValuesIn(kWithInput),
                       ::testing::Values(Return{"Key", {{{Input::kKey, "space"}}}},
                                         Return{"ModifierKey", {{{Input::kKey, "Shift_L"}}}},
                                         Return{"Click", {{{Input::kClick, "", 1}}}},
                                         Return{"RightClick", {{{Input::kClick, "", 3}}}},
                                         Return{"OnePixelMoveAfterAFirstMove",
                                                {{{Input::kMove, "", 0, 20, 20}},
                                                 {{Input::kMove, "", 0, 1, 0}}}},
                                         Return{"WheelDown", {{{Input::kWheel, "", 0, 0, 1}}}},
                                         Return{"WheelRight", {{{Input::kWheel, "", 0, 1, 0}}}})),
    CaseName<Return>);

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
  if (OnLayerShell(Kind::kSway)) GTEST_SKIP() << "no window rule reaches a layer surface";
  ASSERT_TRUE(sway().Command("assign [app_id=\"^flitterpane$\"] workspace elsewhere"));
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  EXPECT_TRUE(Eventually([&] { return !Stderr().empty(); }, kEndLimit));
  // Said once, not at each of the dozen flight ticks that follow.
  EXPECT_FALSE(saver->WaitForExit(2500ms).has_value());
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
  if (OnLayerShell(Kind::kSway)) GTEST_SKIP() << "no window rule reaches a layer surface";
  ASSERT_TRUE(sway().Command("assign [app_id=\"^flitterpane$\"] workspace elsewhere"));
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

class EndingSignal : public CasesOnEachCompositor<int> {};

TEST_P(EndingSignal, UnloadsAndEndsWithStatus0) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  saver->Signal(Case());
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Combine(::testing::ValuesIn(kEveryCompositor),
                                            ::testing::Values(SIGTERM, SIGINT, SIGHUP)),
                         [](const auto& info) {
                           return std::string(NameOf(std::get<0>(info.param))) + "_" +
                                  sigabbrev_np(std::get<1>(info.param));
                         });

class CompositorsClose : public OnEachCompositor {};

TEST_P(CompositorsClose, UnloadsAndEndsWithStatus0) {
  if (OnLayerShell(compositor().kind()))
    GTEST_SKIP() << "sway's kill does not reach a layer surface (shell_test)";
  // The protocol log shows that the close came, and no key press before it
  // (mutter gives the window the release of its close key).
  auto saver = std::make_unique<ChildProcess>(std::vector<std::string>{FLITTERPANE_BINARY, "/S"},
                                              Environment({{"WAYLAND_DEBUG", "client"}}),
                                              runtime_.path() + "/debug.err");
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite().has_value());
  ASSERT_TRUE(compositor().CloseWindows("flitterpane"));
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  const std::string log = Stderr("debug");
  EXPECT_NE(log.find(".close()"), std::string::npos) << "no xdg_toplevel.close";
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    // "wl_keyboard@12.key(3, 1138610, 62, 1)": a press.
    EXPECT_FALSE(line.find(".key(") != std::string::npos && line.ends_with(", 1)")) << line;
  }
  EXPECT_EQ(log.find("Flitterpane:"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Compositor, CompositorsClose, ::testing::ValuesIn(kWithClose),
                         CompositorName);

class LostCompositor : public OnEachCompositor {};

TEST_P(LostCompositor, EndsItWithOneLineAndStatus1) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite().has_value());
  compositor().Kill();
  // The connection's hang-up wakes the saver's poll at once.
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(1s), 1));
  EXPECT_EQ(Stderr(), "Flitterpane: lost the connection to the Wayland compositor\n");
}

INSTANTIATE_TEST_SUITE_P(Compositor, LostCompositor, ::testing::ValuesIn(kEveryCompositor),
                         CompositorName);

}  // namespace
}  // namespace wayland_test
