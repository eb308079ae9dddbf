// Outputs that change under the saver, as a user's do (a scale set in the
// settings, a mode change, a monitor plugged in): after each change the
// butterfly is back within a second, drawn unscaled in output pixels at the
// place its flight has reached, and the pointer has no image over it.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/host/wayland/e2e/saver_test.h"

namespace wayland_test {
namespace {

using Clock = std::chrono::steady_clock;
using test_support::NotGrey;

// The saver keeps the twips per pixel of the scale it started at (1 here):
// a scale changed later moves nothing on the screen. At 1.5 sway 1.7 tells
// its clients a scale of 2 and scales their buffers down by 0.75, so an
// output pixel there is 20 twips.
struct Step {
  std::vector<std::string> commands;  // swaymsg's
  double scale;                       // the output's, after them
  double twips_per_pixel() const { return scale == std::floor(scale) ? 15 : 15 / 0.75; }
};

struct Changes {
  const char* name;
  std::vector<Step> round;  // done `rounds` times
  int rounds;
};

void PrintTo(const Changes& changes, std::ostream* os) { *os << changes.name; }

class OutputChanges : public SaverTest, public ::testing::WithParamInterface<Changes> {};

// Where the butterfly is, in twips, once it is seen with the pointer drawn
// in: at an integer scale a frame exactly, at a fractional one (which sway
// 1.7 draws by scaling the saver's buffers down) a picture of about its
// size, and nothing else on the screen but the outermost rows and columns:
// there sway 1.7 leaves the last column of a 640 pixel output at 1.5 black
// (426 logical pixels make 639) and filters the top row of the grey.
struct Seen {
  double x, y;  // twips
  // How far the place found may stray: the not-grey part of a frame
  // scaled down starts anywhere up to half of it in.
  double slack = 15;
};
// On the xdg fallback sway 1.7 centres the window's old, smaller surface
// while it waits for the new size, and the pointer beside it leaves the
// saver with no enter after it until it moves: the saver cannot take the
// image away there, so on it the pointer waits in the top left corner,
// which the butterfly does not reach within the test, and is not looked at.
bool OnXdgFallback() {
  const char* shell = std::getenv("FLITTERPANE_WAYLAND_SHELL");
  return shell != nullptr && std::string(shell) == "xdg";
}
constexpr int kPointerCorner = 60;  // pixels, the pointer's image at scale 2

std::optional<Seen> Look(const Sway& sway, const test_support::Frames& frames, const Step& step) {
  Screenshot shot = sway.Capture(true);
  if (OnXdgFallback()) {
    for (int y = 0; y < kPointerCorner; ++y) {
      for (int x = 0; x < kPointerCorner; ++x)
        shot.rgb[static_cast<std::size_t>(y * shot.width + x)] = test_support::kGrey;
    }
  }
  const double twips_per_pixel = step.twips_per_pixel();
  if (step.scale == std::floor(step.scale)) {
    const auto seen = frames.Find(shot);
    if (!seen) return std::nullopt;
    return Seen{seen->x * twips_per_pixel, seen->y * twips_per_pixel};
  }
  Screenshot inside{shot.width - 2, shot.height - 2, {}};
  for (int y = 1; y < shot.height - 1; ++y) {
    for (int x = 1; x < shot.width - 1; ++x) inside.rgb.push_back(shot.at(x, y));
  }
  const auto bounds = NotGrey(inside);
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  if (bounds.right == 0 || width < 20 || height < 20 || width > 52 || height > 52)
    return std::nullopt;
  return Seen{(bounds.left + 1) * twips_per_pixel, (bounds.top + 1) * twips_per_pixel,
              25 * twips_per_pixel};
}

TEST_P(OutputChanges, LeaveTheButterflyInSightAtItsPlaceWithNoPointer) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  // Over the saver at every scale, left of the butterfly's path, warped
  // (no motion, which would end it).
  ASSERT_TRUE(sway().Command(OnXdgFallback() ? "seat seat0 cursor set 0 0"
                                             : "seat seat0 cursor set 60 200"));
  auto last = Look(sway(), frames_, {{}, 1});
  ASSERT_TRUE(Eventually([&] { return (last = Look(sway(), frames_, {{}, 1})).has_value(); }, 1s));
  auto last_at = Clock::now();
  for (int round = 0; round < GetParam().rounds; ++round) {
    for (const Step& step : GetParam().round) {
      for (const std::string& command : step.commands) ASSERT_TRUE(sway().Command(command));
      const auto changed = Clock::now();
      // Every sighting in the second after the change, and the first
      // before its end, at most a few ticks' flight from the last one
      // before it (the butterfly flies 50 and 100 twips a tick, and an
      // edge only turns it): a place reckoned at the old scale is off by
      // the ratio of the scales.
      bool seen = false;
      Eventually(
          [&] {
            const auto now = Look(sway(), frames_, step);
            if (!now) return false;
            const auto ticks = (Clock::now() - last_at) / 200ms + 2;
            EXPECT_LE(std::abs(now->x - last->x), 50 * ticks + now->slack + last->slack)
                << "round " << round << ", " << step.commands.back();
            EXPECT_LE(std::abs(now->y - last->y), 100 * ticks + now->slack + last->slack)
                << "round " << round << ", " << step.commands.back();
            last = now;
            last_at = Clock::now();
            seen = true;
            return Clock::now() - changed > 1s;
          },
          1s);
      ASSERT_TRUE(seen) << "no butterfly within a second in round " << round << " after "
                        << step.commands.back();
    }
  }
  EXPECT_FALSE(saver->WaitForExit(0ms).has_value());
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Sway, OutputChanges,
    ::testing::Values(
        Changes{"ScaleOneTwo",
                {{{"output HEADLESS-1 scale 2"}, 2}, {{"output HEADLESS-1 scale 1"}, 1}},
                10},
        Changes{"ScaleOneOneAndAHalf",
                {{{"output HEADLESS-1 scale 1.5"}, 1.5}, {{"output HEADLESS-1 scale 1"}, 1}},
                10},
        Changes{"Mode",
                {{{"output HEADLESS-1 mode 800x600"}, 1}, {{"output HEADLESS-1 mode 640x480"}, 1}},
                3},
        Changes{"OutputAdded", {{{"create_output", "output * mode 640x480"}, 1}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wayland_test
