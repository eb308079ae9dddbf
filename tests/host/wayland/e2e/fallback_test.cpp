// The xdg fallback in what a compositor may do to a window: hide it behind a
// workspace switch, or give it any size and place. The saver must never run
// on unseen, nor end without input, nor draw outside its window.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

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

}  // namespace
}  // namespace wayland_test
