// The grabs: taken once the window is mapped, retried while another client
// holds one, and the saver goes on without the keyboard if it never gets it.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "tests/x11/saver_test.h"

namespace x11_test {
namespace {

bool GrabKeyboard(Display* display, Window root) {
  const int result = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  XSync(display, False);
  return result == GrabSuccess;
}

TEST_F(SaverTest, TakesTheKeyboardOnceAnotherClientLetsGo) {
  Display* display = xvfb_.display();
  ASSERT_TRUE(GrabKeyboard(display, xvfb_.root()));
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  std::this_thread::sleep_for(150ms);
  XUngrabKeyboard(display, CurrentTime);
  XSync(display, False);
  // Once the saver is drawing, its retries are over.
  ASSERT_TRUE(WaitForSprite(3s).has_value());
  EXPECT_FALSE(GrabKeyboard(display, xvfb_.root()));
  EXPECT_EQ(Stderr(), "");
}

TEST_F(SaverTest, WithoutTheKeyboardSaysSoAndStillEndsOnAClick) {
  ASSERT_TRUE(GrabKeyboard(xvfb_.display(), xvfb_.root()));
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  ASSERT_TRUE(WaitForSprite(5s).has_value());
  EXPECT_EQ(Stderr(), "Flitterpane: cannot grab the keyboard; keys may not end the saver\n");
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
}

}  // namespace
}  // namespace x11_test
