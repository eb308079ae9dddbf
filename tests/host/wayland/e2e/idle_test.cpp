// The README's idle launcher, for real: swayidle starts the saver when the
// seat has been idle for the timeout, input ends it, and the next idle time
// starts it again.
#include <gtest/gtest.h>

#include "tests/host/wayland/e2e/saver_test.h"

namespace wayland_test {
namespace {

TEST_F(SaverTest, SwayidleStartsItAtEachIdleTime) {
  // swayidle timeout 300 'flitterpane /S', with a second for five minutes.
  auto swayidle = std::make_unique<ChildProcess>(
      std::vector<std::string>{"swayidle", "timeout", "1", std::string(FLITTERPANE_BINARY) + " /S"},
      Environment(), runtime_.path() + "/swayidle.err");
  ASSERT_TRUE(WaitForWindows(1));
  ASSERT_TRUE(WaitForSprite().has_value());
  ASSERT_EQ(Type("space"), 0);
  EXPECT_TRUE(Eventually([&] { return sway().WindowsClosed("flitterpane") == 1; }, kEndLimit));
  // Idle again a second after the key: the saver comes back.
  ASSERT_TRUE(WaitForWindows(2));
  EXPECT_TRUE(WaitForSprite().has_value());
  EXPECT_FALSE(swayidle->WaitForExit(0ms).has_value());
}

}  // namespace
}  // namespace wayland_test
