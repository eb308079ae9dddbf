// A screen that shrinks under the butterfly, as when a monitor is unplugged
// or a remote session gets smaller: the butterfly, left far beyond the new
// bottom edge, flies back into sight at its normal speed.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/host/x11/e2e/saver_test.h"

namespace x11_test {
namespace {

// At 96 dpi a pixel is 15 twips; the sprite starts at 2700, 1530 twips and
// flies 50 across and 100 down a tick. Across it stays far from both edges
// here, so where it stands across tells the flight tick it stands at, and
// with it where it stands down, in twips, before the shrink.
constexpr int kTwipsPerPixel = 15;
int TickAt(const SpriteSeen& seen) {
  return static_cast<int>(std::lround((seen.x * kTwipsPerPixel - 2700) / 50.0));
}

TEST_F(SaverTest, BringsTheButterflyBackFromBeyondANewBottomEdge) {
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  // Caught right after a flight tick, so the shrink lands well before the
  // next one.
  const auto first = WaitForSprite();
  ASSERT_TRUE(first.has_value());
  std::optional<SpriteSeen> before;
  ASSERT_TRUE(Eventually([&] { return (before = SpriteNow()) && before->y != first->y; }, 1s));
  constexpr int kHeight = 100;
  Tool({"xrandr", "--fb", "640x" + std::to_string(kHeight)});
  XWindowAttributes root;
  ASSERT_TRUE(XGetWindowAttributes(xvfb_.display(), xvfb_.root(), &root));
  ASSERT_EQ(root.height, kHeight);

  // Beyond the new bottom limit (100 - 50 pixels) by more than one step of
  // 100 twips: a step that turned on the position alone would keep it there.
  const int beyond = 1530 + 100 * TickAt(*before) - (kHeight - 50) * kTwipsPerPixel;
  ASSERT_GT(beyond, 300) << "the butterfly was not far enough down";
  // The frames' lowest rows are transparent, so the butterfly is seen before
  // the whole sprite is inside.
  std::optional<SpriteSeen> inside;
  ASSERT_TRUE(Eventually(
      [&] { return (inside = SpriteNow()).has_value() && inside->y + 50 <= kHeight; }, 5s))
      << "the butterfly did not come back";
  EXPECT_LE(TickAt(*inside) - TickAt(*before), (beyond + 99) / 100 + 2)
      << "back at " << inside->x << ", " << inside->y << " from " << before->x << ", " << before->y;
  EXPECT_FALSE(saver->WaitForExit(0ms).has_value());
}

}  // namespace
}  // namespace x11_test
