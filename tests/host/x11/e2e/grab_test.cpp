// The grabs: taken once the window is mapped, asked for again on the ticks
// while another client holds them, and the saver goes on without the keyboard
// for as long as it cannot have it, and taken again with the window when
// another client unmaps, moves or resizes it.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/host/x11/e2e/other_client.h"
#include "tests/host/x11/e2e/saver_test.h"

namespace x11_test {
namespace {

TEST_F(SaverTest, TakesBothGrabsOnceAnotherClientLetsGoAndKeysEndItThen) {
  OtherClient menu(xvfb_.name(), 0, 0, 100, 100);
  ASSERT_TRUE(menu.HoldInput());
  ASSERT_EQ(WaitForWindow(), menu.window());
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  // While the other client holds them, the key and the click go to it.
  ASSERT_EQ(Tool({"xdotool", "key", "space"}), 0);
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  EXPECT_FALSE(saver->WaitForExit(1500ms).has_value());
  menu.LetGoOfInput();
  // The focus is still on the other client's window: a key reaches the saver
  // only once it holds the keyboard, and a key that comes before is lost.
  EXPECT_TRUE(Eventually(
      [&] {
        Tool({"xdotool", "key", "space"});
        return saver->WaitForExit(100ms).has_value();
      },
      3s));
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(0ms), 0));
  // Said once, not on each of the ticks that asked again.
  EXPECT_EQ(Stderr(),
            "Flitterpane: cannot grab the keyboard; keys may not end the saver\n"
            "Flitterpane: cannot grab the pointer\n");
}

// What another client does to the saver's window, by xdotool ("WINDOW" is
// its id).
struct TakenAway {
  const char* name;
  std::vector<std::string> tool;
};

void PrintTo(const TakenAway& taken, std::ostream* os) { *os << taken.name; }

class WindowTakenAway : public SaverTestWithParam<TakenAway> {};

TEST_P(WindowTakenAway, IsPutBackGreyWithTheGrabsAndAKeyEndsIt) {
  OtherClient focused(xvfb_.name(), 0, 0, 1, 1);
  focused.TakeFocus();
  ASSERT_EQ(WaitForWindow(), focused.window());
  auto saver = StartSaver({"/S"});
  const Window window = WaitForWindow();
  ASSERT_NE(window, None);
  ASSERT_TRUE(WaitForSprite().has_value());
  std::vector<std::string> tool = GetParam().tool;
  for (std::string& arg : tool)
    if (arg == "WINDOW") arg = std::to_string(window);
  ASSERT_EQ(Tool(tool), 0);
  // Within a tick, and the time a capture takes.
  EXPECT_TRUE(Eventually([&] { return SpriteNow().has_value(); }, 400ms))
      << "the screen is not grey with the butterfly again";
  // The focus is on the other client's window: a key reaches the saver only
  // through its grab, which an unmap has made the server drop.
  EXPECT_TRUE(Eventually(
      [&] {
        Tool({"xdotool", "key", "space"});
        return saver->WaitForExit(100ms).has_value();
      },
      1s))
      << "a key does not end it";
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(0ms), 0));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WindowTakenAway,
    ::testing::Values(TakenAway{"Unmapped", {"xdotool", "windowunmap", "WINDOW"}},
                      TakenAway{"MovedOffTheScreen",
                                {"xdotool", "windowmove", "WINDOW", "5000", "5000"}},
                      TakenAway{"ResizedTo1x1", {"xdotool", "windowsize", "WINDOW", "1", "1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The input that ends the saver, after those that only set the rest place.
struct Input {
  const char* name;
  std::vector<std::vector<std::string>> tools;
};

void PrintTo(const Input& input, std::ostream* os) { *os << input.name; }

class FullStandardError : public SaverTestWithParam<Input> {};

TEST_P(FullStandardError, HoldsNothingUpAndTheInputEndsItOnceTheOtherClientLetsGo) {
  // A pipe nobody reads: the grab warning that cannot be written must not
  // stop the loop that takes the grabs again and reads the input.
  test_support::FullFifo stderr_pipe(runtime_.path() + "/full.err");
  OtherClient menu(xvfb_.name(), 0, 0, 100, 100);
  ASSERT_TRUE(menu.HoldInput());
  ASSERT_EQ(WaitForWindow(), menu.window());
  auto saver = StartSaver({"/S"}, "full");
  ASSERT_NE(WaitForWindow(), None);
  EXPECT_FALSE(saver->WaitForExit(600ms).has_value());
  menu.LetGoOfInput();
  // Inputs before the saver holds both grabs again go to the other window.
  EXPECT_TRUE(Eventually(
      [&] {
        for (const auto& tool : GetParam().tools) Tool(tool);
        return saver->WaitForExit(100ms).has_value();
      },
      3s));
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(0ms), 0));
  // All or nothing of each line: the pipe had no room for any.
  EXPECT_EQ(stderr_pipe.Drain(), "");
}

INSTANTIATE_TEST_SUITE_P(Inputs, FullStandardError,
                         ::testing::Values(Input{"Key", {{"xdotool", "key", "space"}}},
                                           Input{"Click", {{"xdotool", "click", "1"}}},
                                           Input{"Move",
                                                 {{"xdotool", "mousemove", "100", "100"},
                                                  {"xdotool", "mousemove", "101", "100"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverTest, WithoutTheKeyboardSaysSoAndStillEndsOnAClick) {
  Display* display = xvfb_.display();
  ASSERT_EQ(XGrabKeyboard(display, xvfb_.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XSync(display, False);
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  ASSERT_TRUE(WaitForSprite(5s).has_value());
  EXPECT_EQ(Stderr(), "Flitterpane: cannot grab the keyboard; keys may not end the saver\n");
  ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
}

}  // namespace
}  // namespace x11_test
