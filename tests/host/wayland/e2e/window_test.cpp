// The gate and the window, on a real compositor: who gets a window, what the
// window is, that the pointer has no image while it runs, and that it
// follows the output.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

#include "tests/host/wayland/e2e/saver_test.h"
#include "tests/support/refused_arguments.h"

namespace wayland_test {
namespace {

class RunSwitch : public CasesOnEachCompositor<std::string> {};

TEST_P(RunSwitch, CoversTheOutputWithAFullscreenToplevelAndHidesThePointer) {
  // sway draws its pointer into what grim captures once a client has left
  // it over the desktop: a first saver, ended at once, does that.
  auto first = StartSaver({Case()}, "first");
  ASSERT_TRUE(WaitForWindows());
  first->Signal(SIGTERM);
  ASSERT_TRUE(ExitedWith(first->WaitForExit(kEndLimit), 0));
  ASSERT_TRUE(Eventually(
      [&] {
        const auto desktop = compositor().Capture();
        return std::ranges::any_of(desktop.rgb, [&](auto rgb) { return rgb != desktop.rgb[0]; });
      },
      2s))
      << "no pointer on the desktop";

  auto saver = StartSaver({Case()});
  ASSERT_TRUE(WaitForWindows(2));
  if (OnLayerShell(compositor().kind())) {
    // A layer surface is no window: nothing of the saver in sway's tree.
    EXPECT_EQ(sway().Query("get_tree").find("flitterpane"), std::string::npos);
  } else if (compositor().kind() == Kind::kSway) {
    EXPECT_TRUE(sway().Command("[app_id=\"^flitterpane$\" title=\"^Flitterpane$\"] focus"));
    EXPECT_NE(sway().Query("get_tree").find("\"fullscreen_mode\": 1"), std::string::npos);
  }
  // Grey everywhere but the butterfly: no pointer, no border, no white or
  // black square, no darker edge, nothing of the desktop.
  EXPECT_TRUE(WaitForSprite().has_value());

  saver->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(UpperAndLowerCase, RunSwitch,
                         ::testing::Combine(::testing::ValuesIn(kEveryCompositor),
                                            ::testing::Values("/S", "/s")),
                         CaseName<std::string>);

class Refusal : public CasesOnEachCompositor<std::vector<std::string>> {};

TEST_P(Refusal, EndsWithoutMakingASurface) {
  auto saver = StartSaver(Case());
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kMapLimit), 0));
  // A window the compositor maps is in its tree; none was ever made.
  EXPECT_EQ(compositor().WindowsMapped("flitterpane").value_or(0), 0);
  if (compositor().kind() == Kind::kSway) {
    EXPECT_EQ(sway().Query("get_tree").find("flitterpane"), std::string::npos);
  }
  EXPECT_FALSE(SpriteNow().has_value());
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, Refusal,
                         ::testing::Combine(::testing::ValuesIn(kEveryCompositor),
                                            ::testing::ValuesIn(test_support::kRefusedArguments)),
                         CaseName<std::vector<std::string>>);

class SecondCopy : public OnEachCompositor {};

TEST_P(SecondCopy, EndsUnseenWhileTheFirstRuns) {
  auto first = StartSaver({"/S"}, "first");
  ASSERT_TRUE(WaitForWindows());
  auto second = StartSaver({"/S"}, "second");
  EXPECT_TRUE(ExitedWith(second->WaitForExit(kMapLimit), 0));
  EXPECT_EQ(compositor().WindowsMapped("flitterpane").value_or(1), 1);
  // One butterfly, over one grey.
  EXPECT_TRUE(WaitForSprite().has_value());
  EXPECT_FALSE(first->WaitForExit(0ms).has_value());
  EXPECT_EQ(Stderr("second"), "");
}

INSTANTIATE_TEST_SUITE_P(Compositor, SecondCopy, ::testing::ValuesIn(kEveryCompositor),
                         CompositorName);

// The time WAYLAND_DEBUG stamps on the log line at `at`, in milliseconds:
// "[ 519160.096]  -> ...".
double StampAt(const std::string& log, std::size_t at) {
  const std::size_t open = log.rfind('[', at);
  return std::stod(log.substr(open + 1, log.find(']', open) - open - 1));
}

class AcksTheFullscreenSize : public OnEachCompositor {};

TEST_P(AcksTheFullscreenSize, AtOnceNotAtTheFirstTick) {
  // A compositor shows a window only once it has acked the configure that
  // makes it fullscreen: until then the output shows the desktop. The ack
  // goes out as soon as the configure comes, not with the first tick's
  // drawing of the sprite 200 ms after the start.
  auto saver = std::make_unique<ChildProcess>(std::vector<std::string>{FLITTERPANE_BINARY, "/S"},
                                              Environment({{"WAYLAND_DEBUG", "client"}}),
                                              runtime_.path() + "/debug.err");
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite().has_value());
  saver->Signal(SIGTERM);
  ASSERT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  const std::string log = Stderr("debug");
  std::size_t acked = 0;
  if (OnLayerShell(compositor().kind())) {
    // "zwlr_layer_surface_v1@16.configure(13, 640, 480)", acked (the last
    // of those that came together) by "-> zwlr_layer_surface_v1@16.ack_configure(13)".
    acked = log.find(".ack_configure(", log.find("zwlr_layer_surface_v1@"));
    ASSERT_NE(acked, std::string::npos) << log;
    const std::size_t open = acked + 15;
    const std::string serial = log.substr(open, log.find(')', open) - open);
    EXPECT_NE(log.find(".configure(" + serial + ", 640, 480)"), std::string::npos) << log;
  } else {
    // "xdg_toplevel@17.configure(640, 480, array[...])", then its serial in
    // "xdg_surface@16.configure(13)", acked by "-> xdg_surface@16.ack_configure(13)".
    const std::size_t sized = log.find(".configure(640, 480");
    ASSERT_NE(sized, std::string::npos) << log;
    const std::size_t open = log.find(".configure(", log.find("xdg_surface@", sized)) + 11;
    const std::string serial = log.substr(open, log.find(')', open) - open);
    acked = log.find(".ack_configure(" + serial + ")", open);
    ASSERT_NE(acked, std::string::npos) << log;
  }
  const std::size_t first_tick = log.find(".set_position(", log.find("wl_subsurface@"));
  ASSERT_NE(first_tick, std::string::npos);
  // Acked in the same wakeup as the first tick would be well under a
  // millisecond before it.
  EXPECT_GT(StampAt(log, first_tick) - StampAt(log, acked), 20.0);
}

INSTANTIATE_TEST_SUITE_P(Compositor, AcksTheFullscreenSize, ::testing::ValuesIn(kEveryCompositor),
                         CompositorName);

TEST_F(SaverTest, ACopyOnAnotherCompositorRunsToo) {
  // The lock is the compositor's, not the user's: with the same runtime
  // directory, a saver on a second sway runs beside the first.
  Sway other;
  auto first = StartSaver({"/S"}, "first");
  ASSERT_TRUE(WaitForWindows());
  auto second = std::make_unique<ChildProcess>(
      std::vector<std::string>{FLITTERPANE_BINARY, "/S"},
      other.ClientEnvironment({{"XDG_RUNTIME_DIR", runtime_.path()}, {"FLITTERPANE_HOST", ""}}),
      runtime_.path() + "/second.err");
  EXPECT_TRUE(Eventually([&] { return other.WindowsMapped("flitterpane") == 1; }, kMapLimit));
  EXPECT_FALSE(first->WaitForExit(0ms).has_value());
  EXPECT_FALSE(second->WaitForExit(0ms).has_value());
}

TEST_F(SaverTest, FollowsTheOutputWhenItShrinks) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite().has_value());
  ASSERT_TRUE(sway().Command("output * mode 320x240"));
  ASSERT_EQ(sway().Capture().width, 320);
  // The flight bounces off the new bottom edge, 240 - 50 = 190, from its
  // start at 102, so the sprite turns up without ever going past one step
  // below it.
  const auto descent = test_support::WatchUntilItTurnsUp([&] { return SpriteNow(); }, 6s);
  EXPECT_TRUE(descent.turned);
  EXPECT_GT(descent.deepest, 183);
  EXPECT_LE(descent.deepest, 197);
}

}  // namespace
}  // namespace wayland_test
