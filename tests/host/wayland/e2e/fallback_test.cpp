// The xdg fallback in what a compositor may do to a window: hide it behind a
// workspace switch, or give it any size and place. The saver must never run
// on unseen, nor end without input, nor draw outside its window.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/host/wayland/e2e/saver_test.h"

namespace wayland_test {
namespace {

class Fallback : public SaverTest {
 protected:
  std::unique_ptr<ChildProcess> StartOnXdg(const std::string& name = "saver") {
    return std::make_unique<ChildProcess>(std::vector<std::string>{FLITTERPANE_BINARY, "/S"},
                                          Environment({{"FLITTERPANE_WAYLAND_SHELL", "xdg"}}),
                                          runtime_.path() + "/" + name + ".err");
  }
};

TEST_F(Fallback, AKeyBindingThatSwitchesTheWorkspaceEndsItAndTheNextStartRuns) {
  // The compositor takes Super+5 for itself: the saver sees no key, only
  // its window hidden and the keyboard focus gone.
  ASSERT_TRUE(sway().Command("bindsym Mod4+5 workspace 5"));
  auto saver = StartOnXdg();
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite().has_value());
  ASSERT_EQ(Tool({"wtype", "-M", "logo", "-k", "5", "-m", "logo"}), 0);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
  // No copy left running unseen: the next start is no second copy.
  auto next = StartOnXdg("next");
  ASSERT_TRUE(WaitForWindows(2));
  EXPECT_TRUE(WaitForSprite().has_value());
  EXPECT_FALSE(next->WaitForExit(0ms).has_value());
}

// Where `shot` differs from `desktop` outside the rectangle at `x`, `y` of
// `width` by `height`, and outside the bottom right corner, where the
// pointer stood while sway drew it (a few pixels of its image stay there in
// sway's pictures after it has gone); empty when nowhere.
std::string ChangedOutside(const Screenshot& shot, const Screenshot& desktop, int x, int y,
                           int width, int height) {
  if (shot.width != desktop.width || shot.height != desktop.height) return "another size";
  int count = 0, left = 9999, top = 9999, right = -1, bottom = -1;
  for (int row = 0; row < shot.height; ++row) {
    for (int column = 0; column < shot.width; ++column) {
      const bool inside = column >= x && column < x + width && row >= y && row < y + height;
      const bool pointer = column >= shot.width - 16 && row >= shot.height - 16;
      if (!inside && !pointer && shot.at(column, row) != desktop.at(column, row)) {
        ++count;
        left = std::min(left, column);
        right = std::max(right, column);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
      }
    }
  }
  if (count == 0) return "";
  return std::to_string(count) + " pixels from " + std::to_string(left) + ", " +
         std::to_string(top) + " to " + std::to_string(right) + ", " + std::to_string(bottom);
}

TEST_F(Fallback, InAFloatingWindowRunsWithoutInputAndDrawsNothingOutsideIt) {
  // The pointer where the window will not be, and the desktop as it is.
  ASSERT_TRUE(sway().Command("seat seat0 cursor set 639 479"));
  const Screenshot desktop = sway().Capture();
  auto saver = StartOnXdg();
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite().has_value());
  ASSERT_TRUE(sway().Command(
      "[app_id=\"^flitterpane$\"] fullscreen disable, floating enable, resize set 300 200, "
      "move position 100 100"));
  // sway moves the window once the saver has acked its new size; the
  // pointer is then over the desktop.
  ASSERT_TRUE(Eventually(
      [&] {
        std::string tree = sway().Query("get_tree");
        std::erase_if(tree, [](char c) { return c == ' ' || c == '\n'; });
        return tree.find("\"rect\":{\"x\":100,\"y\":100,\"width\":300,\"height\":200}") !=
               std::string::npos;
      },
      kEndLimit));
  std::this_thread::sleep_for(200ms);
  // Warped into the window, which is no motion: from here on a window that
  // moves under the still pointer would read as one.
  ASSERT_TRUE(sway().Command("seat seat0 cursor set 250 200"));
  // The flight bounces off the window's edges many times over.
  const auto until = std::chrono::steady_clock::now() + 30s;
  int shots = 0;
  while (std::chrono::steady_clock::now() < until && !saver->WaitForExit(400ms)) {
    const std::string changed = ChangedOutside(sway().Capture(), desktop, 100, 100, 300, 200);
    ASSERT_EQ(changed, "") << "the screen outside the window changed at " << changed << " after "
                           << shots << " pictures";
    ++shots;
  }
  EXPECT_FALSE(saver->WaitForExit(0ms).has_value()) << "ended after " << shots << " pictures";
  // And it is the saver still: grey with the butterfly in the window.
  const Screenshot shot = sway().Capture();
  EXPECT_EQ(shot.at(101, 101), test_support::kGrey);
  EXPECT_EQ(shot.at(398, 298), test_support::kGrey);
  saver->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

}  // namespace
}  // namespace wayland_test
