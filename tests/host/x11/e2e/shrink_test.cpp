// A screen that shrinks under the butterfly, as when a monitor is unplugged
// or a remote session gets smaller: the butterfly, left far beyond the new
// bottom edge, flies back into sight at its normal speed.
// GoogleTest before Xlib, whose None macro would break it.
#include "tests/support/back_after_shrink.h"

#include "tests/host/x11/e2e/saver_test.h"

namespace x11_test {
namespace {

TEST_F(SaverTest, BringsTheButterflyBackFromBelowAShrunkScreen) {
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  test_support::ExpectBackFromBelowAShrunkScreen(
      [&] { return SpriteNow(); },
      [&](int height) {
        Tool({"xrandr", "--fb", "640x" + std::to_string(height)});
        XWindowAttributes root;
        return XGetWindowAttributes(xvfb_.display(), xvfb_.root(), &root) && root.height == height;
      },
      100);
  EXPECT_FALSE(saver->WaitForExit(0ms).has_value());
}

}  // namespace
}  // namespace x11_test
