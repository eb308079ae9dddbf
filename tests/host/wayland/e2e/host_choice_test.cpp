// The one program picks its host at start: Wayland when a compositor is named
// and accepts, else X11; FLITTERPANE_HOST forces one; with neither host, one
// line names both.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <signal.h>

#include "tests/host/wayland/e2e/saver_test.h"
#include "tests/host/x11/e2e/xvfb.h"

namespace wayland_test {
namespace {

// One case: what the saver's environment offers, and the host it must then choose.
struct Pick {
  const char* name;
  const char* forced;  // FLITTERPANE_HOST
  bool compositor_there;
  bool on_wayland;  // else on X11
};

// GoogleTest finds this by argument-dependent lookup and shows the name where it would otherwise
// dump the struct's bytes.
void PrintTo(const Pick& p, std::ostream* os) { *os << p.name; }

class HostChoice : public SaverTestWithParam<Pick> {
 protected:
  // Runs in each case, so a saver on Wayland is there by choice and not for want of an X display.
  x11_test::Xvfb xvfb_{640, 480};
};

TEST_P(HostChoice, RunsOnTheHostTheEnvironmentPicks) {
  const Pick& pick = GetParam();
  // sway runs in each case too; without compositor_there the saver is only pointed at a path in
  // the runtime directory where no socket is.
  auto saver = std::make_unique<ChildProcess>(
      std::vector<std::string>{FLITTERPANE_BINARY, "/S"},
      Environment({{"DISPLAY", xvfb_.name()},
                   {"FLITTERPANE_HOST", pick.forced},
                   {"WAYLAND_DISPLAY",
                    pick.compositor_there ? sway().socket() : runtime_.path() + "/no-such"}}),
      runtime_.path() + "/saver.err");
  if (pick.on_wayland) {
    ASSERT_TRUE(WaitForWindows());
  } else {
    ASSERT_NE(xvfb_.WaitForMap(kMapLimit), 0U) << "no X window";
  }
  saver->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  // Only there: no window on the other one.
  if (pick.on_wayland) {
    EXPECT_FALSE(xvfb_.AnyWindowMapped());
  }
  // The count is of windows mapped so far, so it still holds after the saver has gone. An empty
  // answer equals neither 1 nor 0 and fails.
  EXPECT_EQ(sway().WindowsMapped("flitterpane"), pick.on_wayland ? 1 : 0);
  // Falling back to X11 must be silent too.
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Environment, HostChoice,
                         ::testing::Values(Pick{"BothThere", "", true, true},
                                           Pick{"CompositorRefuses", "", false, false},
                                           Pick{"X11Forced", "x11", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NoHost {
  const char* name;
  std::map<std::string, std::string> environment;
  const char* line;
};

void PrintTo(const NoHost& n, std::ostream* os) { *os << n.name; }

// Not a SaverTest: no compositor or X server is started for these cases.
class WithoutAHost : public ::testing::TestWithParam<NoHost> {};

TEST_P(WithoutAHost, SaysSoOnOneLineAndEndsWithStatus1) {
  TempDir runtime;
  auto environment = GetParam().environment;
  // try_emplace fills in only what a case leaves out: WaylandForcedWithoutCompositor keeps its
  // ":0", the other two get an empty DISPLAY.
  environment.try_emplace("DISPLAY", "");
  environment.try_emplace("WAYLAND_SOCKET", "");
  // A relative WAYLAND_DISPLAY is looked up here, and the directory is new, so neither
  // "flitterpane-test-none" nor "wayland-0" can be found.
  environment["XDG_RUNTIME_DIR"] = runtime.path();
  ChildProcess saver({FLITTERPANE_BINARY, "/S"}, test_support::EnvironmentWith(environment),
                     runtime.path() + "/saver.err");
  EXPECT_TRUE(ExitedWith(saver.WaitForExit(kEndLimit), 1));
  // The whole file is compared, so a second line would fail as well.
  EXPECT_EQ(test_support::FileText(runtime.path() + "/saver.err"),
            std::string(GetParam().line) + "\n");
}

// With Wayland forced, the line says nothing of X although DISPLAY is set: a forced host has no
// fallback.
INSTANTIATE_TEST_SUITE_P(
    Environment, WithoutAHost,
    ::testing::Values(
        NoHost{
            "NoCompositorThereAndNoDisplay",
            {{"WAYLAND_DISPLAY", "flitterpane-test-none"}},
            "Flitterpane: cannot connect to the Wayland compositor \"flitterpane-test-none\" and "
            "no X display (DISPLAY is not set)"},
        NoHost{"WaylandForcedWithoutCompositor",
               {{"WAYLAND_DISPLAY", ""}, {"FLITTERPANE_HOST", "wayland"}, {"DISPLAY", ":0"}},
               "Flitterpane: cannot connect to the Wayland compositor \"wayland-0\""},
        NoHost{"UnknownHost",
               {{"FLITTERPANE_HOST", "mir"}},
               "Flitterpane: FLITTERPANE_HOST must be x11 or wayland, not \"mir\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wayland_test
