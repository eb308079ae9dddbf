// More than one output: each is covered, the butterfly flies on one, outputs
// that come later are covered too, and the pointer has no image over any of
// them.
#include <gtest/gtest.h>
#include <signal.h>

#include <set>

#include "tests/host/wayland/e2e/saver_test.h"

namespace wayland_test {
namespace {

class TwoOutputs : public SaverTest {
 protected:
  TwoOutputs() : SaverTest({2, 640, 480, 1}) {}
};

// Where a headless compositor makes two outputs: weston 10's makes one.
class TwoOutputsOnEach : public SaverTest, public ::testing::WithParamInterface<Kind> {
 protected:
  TwoOutputsOnEach() : SaverTest(GetParam(), {2, 640, 480, 1}) {}
};

TEST_P(TwoOutputsOnEach, AreBothCoveredGreyWithTheButterflyOnOne) {
  auto saver = StartSaver({"/S"});
  // The window, and a plain cover on the other output.
  ASSERT_TRUE(WaitForWindows(2));
  const auto shot = compositor().Capture();
  ASSERT_EQ(shot.width, 1280);
  // Grey from end to end but for one butterfly.
  const auto seen = WaitForSprite();
  ASSERT_TRUE(seen.has_value());
  EXPECT_TRUE(seen->x + 50 <= 640 || seen->x >= 640) << "across both outputs at " << seen->x;
  saver->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Compositor, TwoOutputsOnEach,
                         ::testing::Values(Kind::kSway, Kind::kMutter), CompositorName);

TEST_F(TwoOutputs, AClickOnTheOtherOutputsCoverEndsIt) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows(2));
  // Warped over the cover, which is no motion, then a click there.
  ASSERT_TRUE(sway().Command("seat seat0 cursor set 960 240"));
  EXPECT_FALSE(saver->WaitForExit(300ms).has_value());
  ASSERT_TRUE(sway().Command("seat seat0 cursor press button1"));
  ASSERT_TRUE(sway().Command("seat seat0 cursor release button1"));
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

TEST_F(TwoOutputs, TheCompositorsCloseOfTheOtherOutputsCoverUnloadsIt) {
  if (OnLayerShell(Kind::kSway)) GTEST_SKIP() << "sway's kill does not reach a layer surface";
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows(2));
  const auto seen = WaitForSprite();
  ASSERT_TRUE(seen.has_value());
  // sway's first output shows workspace 1, the second 2: the cover stands
  // on the one without the butterfly, and only it is closed.
  const std::string cover_workspace = seen->x < 640 ? "2" : "1";
  ASSERT_TRUE(
      sway().Command("[app_id=\"^flitterpane$\" workspace=\"^" + cover_workspace + "$\"] kill"));
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

TEST_F(TwoOutputs, ThePointerHasNoImageOnEveryEnter) {
  // The protocol log shows each enter and what the saver answers to it.
  auto logged = std::make_unique<ChildProcess>(std::vector<std::string>{FLITTERPANE_BINARY, "/S"},
                                               Environment({{"WAYLAND_DEBUG", "client"}}),
                                               runtime_.path() + "/debug.err");
  ASSERT_TRUE(WaitForWindows(2));
  // Over to the other output and back, warped (an enter on each surface and
  // no motion, so nothing ends the saver), then ended.
  ASSERT_TRUE(sway().Command("seat seat0 cursor set 960 240"));
  ASSERT_TRUE(sway().Command("seat seat0 cursor set 320 240"));
  ASSERT_TRUE(sway().Command("seat seat0 cursor set 960 240"));
  EXPECT_FALSE(logged->WaitForExit(300ms).has_value());
  logged->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(logged->WaitForExit(kEndLimit), 0));
  const std::string log = Stderr("debug");
  // Lines like "wl_pointer@12.enter(16, wl_surface@3, 330.0, 230.0)".
  int enters = 0;
  std::set<std::string> surfaces;
  for (std::size_t at = log.find(".enter("); at != std::string::npos;
       at = log.find(".enter(", at + 1)) {
    const std::size_t object = log.rfind("wl_pointer@", at);
    if (object == std::string::npos || log.find('\n', object) < at) continue;
    ++enters;
    const std::string pointer = log.substr(object, at - object);
    const std::size_t serial_end = log.find(',', at);
    const std::string serial = log.substr(at + 7, serial_end - at - 7);
    const std::size_t surface = log.find("wl_surface@", serial_end);
    surfaces.insert(log.substr(surface, log.find(',', surface) - surface));
    const std::string answer = "-> " + pointer + ".set_cursor(" + serial + ", nil, 0, 0)";
    EXPECT_NE(log.find(answer, at), std::string::npos) << "no " << answer;
  }
  EXPECT_GE(enters, 3) << log;
  EXPECT_EQ(surfaces.size(), 2U) << "enters on " << surfaces.size() << " surfaces";
}

TEST_F(SaverTest, CoversAnOutputThatComesWhileItRuns) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite().has_value());
  ASSERT_TRUE(sway().Command("create_output"));
  // The same size as the first, so that the layout has no gap to capture.
  ASSERT_TRUE(sway().Command("output * mode 640x480"));
  ASSERT_TRUE(WaitForWindows(2));
  // Both grey but for the butterfly, and no pointer image put back over
  // the saver when the output came.
  EXPECT_TRUE(Eventually(
      [&] {
        const auto shot = sway().Capture();
        return shot.width == 1280 && frames_.Find(shot).has_value();
      },
      2s));
  EXPECT_FALSE(saver->WaitForExit(0ms).has_value());
}

}  // namespace
}  // namespace wayland_test
