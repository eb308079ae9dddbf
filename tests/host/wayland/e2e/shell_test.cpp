// The shell role, by what the compositor offers and what the environment
// says: on sway, which offers the layer shell, one overlay layer surface per
// output that is no window, so no window rule and no workspace reaches it;
// the xdg fallback when FLITTERPANE_WAYLAND_SHELL says so.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/host/wayland/e2e/saver_test.h"

namespace wayland_test {
namespace {

// The saver run as "/S" in `environment`, its standard error kept in `err`.
std::unique_ptr<ChildProcess> StartIn(std::vector<std::string> environment,
                                      const std::string& err) {
  return std::make_unique<ChildProcess>(std::vector<std::string>{FLITTERPANE_BINARY, "/S"},
                                        std::move(environment), err);
}

class TwoOutputs : public SaverTest {
 protected:
  TwoOutputs() : SaverTest({2, 640, 480, 1}) {}
};

TEST_F(TwoOutputs, AreOverlayLayerSurfacesOverTheWholeOfEachAndNoWindows) {
  auto saver = StartIn(Environment({{"WAYLAND_DEBUG", "client"}}), runtime_.path() + "/debug.err");
  ASSERT_TRUE(WaitForWindows(2));
  const auto seen = WaitForSprite();
  ASSERT_TRUE(seen.has_value());
  // No window: nothing in sway's tree, and a rule that would close the
  // saver's window finds none.
  EXPECT_EQ(sway().Query("get_tree").find("flitterpane"), std::string::npos);
  sway().Command("[app_id=\"^flitterpane$\"] kill");
  EXPECT_FALSE(saver->WaitForExit(300ms).has_value());
  saver->Signal(SIGTERM);
  ASSERT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  const std::string log = Stderr("debug");
  // Form1 where sway puts it (nil), the cover on the other output; both on
  // the overlay layer (3), anchored to every edge (15), over any exclusive
  // zone (-1), with every key (exclusive, 1).
  EXPECT_EQ(Count(log, ", nil, 3, \"flitterpane\")"), 1U) << log;
  EXPECT_EQ(Count(log, "get_layer_surface("), 2U) << log;
  EXPECT_EQ(Count(log, ".set_anchor(15)"), 2U);
  EXPECT_EQ(Count(log, ".set_exclusive_zone(-1)"), 2U);
  EXPECT_EQ(Count(log, ".set_keyboard_interactivity(1)"), 2U);
  EXPECT_EQ(Count(log, "get_xdg_surface("), 0U);
}

TEST_F(SaverTest, AWorkspaceSwitchOrAWindowCommandLeavesItShownAndRunning) {
  // With every key the saver's, sway still takes its own bindings.
  ASSERT_TRUE(sway().Command("bindsym Mod4+5 workspace 5"));
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite().has_value());
  ASSERT_EQ(Tool({"wtype", "-M", "logo", "-k", "5", "-m", "logo"}), 0);
  ASSERT_TRUE(Eventually(
      [&] { return sway().Query("get_workspaces").find("\"name\": \"5\"") != std::string::npos; },
      kEndLimit));
  sway().Command("[app_id=\"^flitterpane$\"] move container to workspace 9");
  EXPECT_FALSE(saver->WaitForExit(500ms).has_value());
  // Still over the output: grey with the butterfly.
  EXPECT_TRUE(WaitForSprite().has_value());
  // And input still ends it.
  ASSERT_EQ(Type("space"), 0);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

struct Choice {
  const char* name;
  const char* value;  // of FLITTERPANE_WAYLAND_SHELL; "": unset
  bool window;        // an xdg_toplevel in sway's tree, not a layer surface
};

void PrintTo(const Choice& choice, std::ostream* os) { *os << choice.name; }

class ShellChoice : public SaverTestWithParam<Choice> {};

TEST_P(ShellChoice, TakesTheRoleTheVariableSays) {
  auto saver = StartIn(Environment({{"FLITTERPANE_WAYLAND_SHELL", GetParam().value}}),
                       runtime_.path() + "/saver.err");
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite().has_value());
  EXPECT_EQ(sway().Query("get_tree").find("\"app_id\": \"flitterpane\"") != std::string::npos,
            GetParam().window);
  saver->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Variable, ShellChoice,
                         ::testing::Values(Choice{"Unset", "", false},
                                           Choice{"Layer", "layer", false},
                                           Choice{"Xdg", "xdg", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverTest, AnUnknownShellIsRefusedWithOneLineAndStatus1) {
  auto saver =
      StartIn(Environment({{"FLITTERPANE_WAYLAND_SHELL", "wlr"}}), runtime_.path() + "/saver.err");
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kMapLimit), 1));
  EXPECT_EQ(Stderr(), "Flitterpane: FLITTERPANE_WAYLAND_SHELL must be layer or xdg, not \"wlr\"\n");
  EXPECT_EQ(sway().WindowsMapped("flitterpane"), 0);
}

}  // namespace
}  // namespace wayland_test
