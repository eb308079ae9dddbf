// Started with some of its standard streams closed: the X connection must not
// take one of their numbers, where a diagnostic line would be written into
// the protocol stream; and the saver still ends every way it should.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/host/x11/e2e/saver_test.h"

namespace x11_test {
namespace {

namespace fs = std::filesystem;

enum class WayOut {
  Key,
  Move,
  Sigterm,
  // With the keyboard held by the test, the saver writes its warning line;
  // then a click.
  ClickAfterAWarning
};

struct ClosedCase {
  std::vector<int> closed;  // of 0, 1, 2
  WayOut way_out;
};

std::string CaseName(const ClosedCase& c) {
  std::string name = "Closed";
  for (int fd : c.closed) name += std::to_string(fd);
  constexpr const char* kWays[] = {"Key", "Move", "Sigterm", "ClickAfterAWarning"};
  return name + "_" + kWays[static_cast<int>(c.way_out)];
}

void PrintTo(const ClosedCase& c, std::ostream* os) { *os << CaseName(c); }

class ClosedStreams : public SaverTestWithParam<ClosedCase> {};

TEST_P(ClosedStreams, AreOpenedOnDevNullAndTheSaverStillEnds) {
  Display* display = xvfb_.display();
  if (GetParam().way_out == WayOut::ClickAfterAWarning) {
    ASSERT_EQ(
        XGrabKeyboard(display, xvfb_.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
        GrabSuccess);
    XSync(display, False);
  }
  // The shell closes them and becomes the saver, as `flitterpane /S 2>&-` does.
  std::string command = "exec \"$0\" /S";
  for (int fd : GetParam().closed) command += " " + std::to_string(fd) + (fd == 0 ? "<&-" : ">&-");
  ChildProcess saver({"sh", "-c", command, FLITTERPANE_BINARY}, Environment(),
                     runtime_.path() + "/saver.err");
  ASSERT_NE(WaitForWindow(), None);

  const std::string fds = "/proc/" + std::to_string(saver.pid()) + "/fd/";
  for (int fd : GetParam().closed)
    EXPECT_EQ(fs::read_symlink(fds + std::to_string(fd)), "/dev/null") << "fd " << fd;
  int x_connection = -1;
  // The saver may still be opening and closing files (Xlib reads the cursor
  // theme as it hides the pointer): an entry can go between list and read.
  for (const auto& entry : fs::directory_iterator(fds)) {
    std::error_code gone;
    if (fs::read_symlink(entry.path(), gone).string().starts_with("socket:"))
      x_connection = std::stoi(entry.path().filename());
  }
  EXPECT_GT(x_connection, 2) << "the X connection is a standard stream";

  switch (GetParam().way_out) {
    case WayOut::Key:
      ASSERT_EQ(Tool({"xdotool", "key", "space"}), 0);
      break;
    case WayOut::Move:
      // The first move only sets the rest place.
      ASSERT_EQ(Tool({"xdotool", "mousemove", "100", "100"}), 0);
      ASSERT_EQ(Tool({"xdotool", "mousemove", "140", "100"}), 0);
      break;
    case WayOut::Sigterm:
      saver.Signal(SIGTERM);
      break;
    case WayOut::ClickAfterAWarning:
      // The warning is written once the window is up and the grab refused.
      ASSERT_TRUE(WaitForSprite(5s).has_value());
      ASSERT_EQ(Tool({"xdotool", "click", "1"}), 0);
      break;
  }
  EXPECT_TRUE(ExitedWith(saver.WaitForExit(kEndLimit), 0));
  // The warning goes where stderr goes: to the test's file, or to /dev/null.
  const bool warned_to_file = GetParam().way_out == WayOut::ClickAfterAWarning &&
                              std::ranges::find(GetParam().closed, 2) == GetParam().closed.end();
  EXPECT_EQ(Stderr(), warned_to_file
                          ? "Flitterpane: cannot grab the keyboard; keys may not end the saver\n"
                          : "");
}

std::vector<ClosedCase> AllCases() {
  const std::vector<std::vector<int>> closed{{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}, {0, 1, 2}};
  std::vector<ClosedCase> cases;
  for (const auto& fds : closed) {
    for (WayOut way : {WayOut::Key, WayOut::Move, WayOut::Sigterm, WayOut::ClickAfterAWarning})
      cases.push_back({fds, way});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Streams, ClosedStreams, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace x11_test
