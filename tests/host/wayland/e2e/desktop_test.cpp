// The user's desktop as the saver leaves it, under sway: windows keep their
// fullscreen state, idle rules keep working, and the idle chain of the
// README (saver, screen off, locker) runs on time while the saver shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/host/wayland/e2e/saver_test.h"

namespace wayland_test {
namespace {

class TwoFullscreenTerminals : public SaverTest {
 protected:
  TwoFullscreenTerminals() : SaverTest({2, 640, 480, 1}) {}

  // foot's windows that are fullscreen ("fullscreen_mode" comes before
  // "app_id" in each of sway's nodes; workspaces have one too).
  std::size_t FullscreenWindows() const {
    const std::string tree = sway().Query("get_tree");
    const std::string app_id = "\"app_id\": \"foot\"", mode = "\"fullscreen_mode\": ";
    std::size_t count = 0;
    for (auto at = tree.find(app_id); at != std::string::npos; at = tree.find(app_id, at + 1)) {
      const std::size_t value = tree.rfind(mode, at);
      if (value != std::string::npos && tree.compare(value + mode.size(), 1, "1") == 0) ++count;
    }
    return count;
  }

  // A fullscreen foot on each output, as a video or a game would be.
  void SetUp() override {
    for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
      ASSERT_TRUE(sway().Command(std::string("focus output ") + output));
      const std::size_t before = FullscreenWindows();
      terminals_.push_back(std::make_unique<ChildProcess>(
          std::vector<std::string>{"foot", "--fullscreen", "sleep", "600"},
          Environment({{"HOME", runtime_.path()}})));
      ASSERT_TRUE(Eventually([&] { return FullscreenWindows() == before + 1; }, kMapLimit))
          << "foot on " << output << " is not fullscreen";
    }
  }

  std::vector<std::unique_ptr<ChildProcess>> terminals_;
};

TEST_F(TwoFullscreenTerminals, AreCoveredWhileItRunsAndFullscreenStillAfterIt) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows(2));
  // Grey over both outputs but for one butterfly: nothing of the terminals.
  EXPECT_TRUE(WaitForSprite().has_value());
  EXPECT_EQ(FullscreenWindows(), 2U);
  ASSERT_EQ(Type("space"), 0);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(FullscreenWindows(), 2U);
  EXPECT_EQ(Count(sway().Query("get_tree"), "\"app_id\": \"foot\""), 2U);
  // The keys go back to the terminal that had them: the focused node is a
  // window ("focused" comes before "app_id" in each node) and a foot.
  const std::string tree = sway().Query("get_tree");
  const std::size_t focused = tree.find("\"focused\": true");
  ASSERT_NE(focused, std::string::npos);
  const std::string foot = "\"app_id\": \"foot\"";
  EXPECT_EQ(tree.compare(tree.find("\"app_id\": ", focused), foot.size(), foot), 0);
}

TEST_F(SaverTest, TheIdleChainRunsOnWhileItShowsEvenWithAnIdleRuleForFullscreenWindows) {
  // A common rule: no idle while a fullscreen window shows (a video).
  ASSERT_TRUE(sway().Command("for_window [app_id=\".*\"] inhibit_idle fullscreen"));
  // The README's chain, in seconds for minutes: the saver after 1, the
  // screen off after 3 and on again with input, then a locker. Each
  // command leaves a file that tells it ran (sway's headless outputs do not
  // take dpms off), the locker only that.
  const auto ran = [&](const std::string& name) { return runtime_.path() + "/" + name; };
  auto swayidle = std::make_unique<ChildProcess>(
      std::vector<std::string>{"swayidle", "timeout", "1", std::string(FLITTERPANE_BINARY) + " /S",
                               "timeout", "3", "swaymsg 'output * dpms off'; touch " + ran("off"),
                               "resume", "swaymsg 'output * dpms on'; touch " + ran("on"),
                               "timeout", "4", "touch " + ran("locked")},
      Environment(), runtime_.path() + "/swayidle.err");
  ASSERT_TRUE(WaitForWindows(1));
  ASSERT_TRUE(WaitForSprite().has_value());
  const auto exists = [](const std::string& path) { return std::filesystem::exists(path); };
  EXPECT_TRUE(Eventually([&] { return exists(ran("off")); }, 5s))
      << "no screen off while the saver runs";
  EXPECT_TRUE(Eventually([&] { return exists(ran("locked")); }, 3s))
      << "no locker while the saver runs";
  EXPECT_EQ(sway().WindowsClosed("flitterpane"), 0);
  // The user comes back: the screen comes on and the saver ends.
  ASSERT_EQ(Type("space"), 0);
  EXPECT_TRUE(Eventually([&] { return sway().WindowsClosed("flitterpane") == 1; }, kEndLimit));
  EXPECT_TRUE(Eventually([&] { return exists(ran("on")); }, kEndLimit));
  EXPECT_FALSE(swayidle->WaitForExit(0ms).has_value());
}

}  // namespace
}  // namespace wayland_test
