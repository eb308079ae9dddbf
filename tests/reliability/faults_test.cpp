// Faults a saver meets on a real machine: stopped and continued, and a
// signal that comes while it is still starting.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>

#include <cstdlib>
#include <thread>

#include "tests/x11/saver_test.h"

namespace x11_test {
namespace {

TEST_F(SaverTest, StoppedForThreeSecondsGoesOnWithoutABurst) {
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  ASSERT_TRUE(WaitForSprite().has_value());
  saver->Signal(SIGSTOP);
  std::this_thread::sleep_for(100ms);
  const auto before = SpriteNow();
  ASSERT_TRUE(before.has_value());
  std::this_thread::sleep_for(3s);
  saver->Signal(SIGCONT);
  std::this_thread::sleep_for(100ms);
  const auto after = SpriteNow();
  ASSERT_TRUE(after.has_value());
  // Fifteen ticks were missed. Coalesced, they are one tick, and with the next
  // regular one at most two: 2 x 50/15 px across, 2 x 100/15 px down. Three
  // steps of slack; the burst would be fifteen.
  EXPECT_LE(std::abs(after->x - before->x), 10);
  EXPECT_LE(std::abs(after->y - before->y), 20);
  EXPECT_TRUE(Eventually(
      [&] {
        const auto now = SpriteNow();
        return now && (now->x != before->x || now->y != before->y);
      },
      1s))
      << "the sprite does not go on";

  ASSERT_EQ(Tool({"xdotool", "key", "space"}), 0);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
}

TEST_F(SaverTest, SignalWhileTheGatePumpsEndsThroughUnload) {
  // With the server grabbed by the test, the saver stalls on its first round
  // trip, long after it has blocked its signals; the SIGTERM then waits until
  // the gate pumps the events after showing the window.
  Display* display = xvfb_.display();
  XGrabServer(display);
  XSync(display, False);
  auto saver = StartSaver({"/S"});
  std::this_thread::sleep_for(500ms);
  saver->Signal(SIGTERM);
  XUngrabServer(display);
  XSync(display, False);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kMapLimit), 0));
  EXPECT_TRUE(xvfb_.AnyWindowMapped()) << "the signal ended it before the window was shown";
  EXPECT_EQ(Stderr(), "");
}

}  // namespace
}  // namespace x11_test
