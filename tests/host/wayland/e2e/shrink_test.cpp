// An output that shrinks under the butterfly, as a mode change does: the
// butterfly, left far beyond the new bottom edge, flies back into sight at
// its normal speed.
#include "tests/support/back_after_shrink.h"

#include "tests/host/wayland/e2e/saver_test.h"

namespace wayland_test {
namespace {

TEST_F(SaverTest, BringsTheButterflyBackFromBelowAShrunkOutput) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  test_support::ExpectBackFromBelowAShrunkScreen(
      [&] { return SpriteNow(); },
      [&](int height) {
        return sway().Command("output * mode 640x" + std::to_string(height)) &&
               sway().Capture().height == height;
      },
      100);
  EXPECT_FALSE(saver->WaitForExit(0ms).has_value());
}

}  // namespace
}  // namespace wayland_test
