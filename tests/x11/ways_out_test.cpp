// Every way the saver ends on a real X server: the user's return (a key, a
// click, a move away from the rest place), the signals, the window closed or
// destroyed from outside, the server gone, no server at all.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>

#include <cstring>
#include <fstream>

#include "tests/x11/saver_test.h"

namespace x11_test {
namespace {

// The inputs are argument lists for a tool, run in order; those before the last must leave the
// saver running.
struct Return {
  const char* name;
  std::vector<std::vector<std::string>> inputs;  // the last one ends the saver
};

void PrintTo(const Return& r, std::ostream* os) { *os << r.name; }

class UserReturns : public SaverTestWithParam<Return> {};

// Waiting for the sprite first makes sure that the saver is already drawing when the input
// arrives.
TEST_P(UserReturns, EndsTheSaverWithinAFlightTick) {
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  ASSERT_TRUE(WaitForSprite().has_value());
  const auto& inputs = GetParam().inputs;
  // Written as i + 1 < size so that a single input sends nothing here: 1 < 1 is false, and that
  // input is left for the ending step.
  for (std::size_t i = 0; i + 1 < inputs.size(); ++i) ASSERT_EQ(Tool(inputs[i]), 0);
  if (inputs.size() > 1) {
    // The first move only sets the rest place: three flight ticks later the
    // saver still runs. Mapping under the pointer gave no move of its own.
    EXPECT_FALSE(saver->WaitForExit(600ms).has_value());
  }
  ASSERT_EQ(Tool(inputs.back()), 0);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  // The pointer must be visible again once the saver has gone.
  EXPECT_FALSE(PointerIsBlank(xvfb_.display()));
  EXPECT_EQ(Stderr(), "");
}

// The two moves differ by one pixel, 100 to 101, so any tolerance around the rest place would fail
// the last case.
INSTANTIATE_TEST_SUITE_P(Input, UserReturns,
                         ::testing::Values(Return{"Key", {{"xdotool", "key", "space"}}},
                                           Return{"ModifierKey", {{"xdotool", "key", "shift"}}},
                                           Return{"Click", {{"xdotool", "click", "1"}}},
                                           Return{"RightClick", {{"xdotool", "click", "3"}}},
                                           Return{"OnePixelMoveAfterAFirstMove",
                                                  {{"xdotool", "mousemove", "100", "100"},
                                                   {"xdotool", "mousemove", "101", "100"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

class EndingSignal : public SaverTestWithParam<int> {};

// The signal is sent as soon as the window is mapped, without waiting for a sprite. A saver that
// left the signal to its default action would die of it, and ExitedWith reports that as a failure.
TEST_P(EndingSignal, UnloadsAndEndsWithStatus0) {
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  saver->Signal(GetParam());
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

// sigabbrev_np gives TERM, INT and HUP, which are valid in a gtest name.
INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

struct Closing {
  const char* name;
  void (*close)(Display*, Window);
};

void PrintTo(const Closing& c, std::ostream* os) { *os << c.name; }

// Sends what a window manager sends when the user closes a window: a WM_PROTOCOLS message with
// WM_DELETE_WINDOW as its first value and a timestamp as its second. The saver is asked to close
// and its window still exists at that moment.
void SendDeleteWindow(Display* display, Window window) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  // Format 32 makes Xlib take the data from the long array l.
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever events that client selected.
  XSendEvent(display, window, False, NoEventMask, &message);
  // Xlib buffers requests, and the test next waits for the process without another X call, so the
  // message could otherwise stay unsent.
  XFlush(display);
}

// X lets one client destroy another's window, so here the window is gone without any request to
// the saver first.
void DestroyIt(Display* display, Window window) {
  XDestroyWindow(display, window);
  XFlush(display);
}

class ClosedFromOutside : public SaverTestWithParam<Closing> {};

TEST_P(ClosedFromOutside, UnloadsAndEndsWithStatus0) {
  auto saver = StartSaver({"/S"});
  const Window window = WaitForWindow();
  ASSERT_NE(window, None);
  ASSERT_TRUE(WaitForSprite().has_value());
  GetParam().close(xvfb_.display(), window);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Window, ClosedFromOutside,
                         ::testing::Values(Closing{"DeleteWindowMessage", SendDeleteWindow},
                                           Closing{"DestroyedByAnotherClient", DestroyIt}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike a close from outside, a lost server counts as a failure: status 1 and a message, not 0
// and silence.
TEST_F(SaverTest, LostServerEndsItWithOneLineAndStatus1) {
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  ASSERT_TRUE(WaitForSprite().has_value());
  xvfb_.Kill();
  // The connection's hang-up wakes the saver's poll at once.
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(1s), 1));
  EXPECT_EQ(Stderr(), "Flitterpane: lost the connection to the X server\n");
}

struct NoDisplay {
  const char* name;
  const char* display;  // "" unsets DISPLAY
  const char* line;
};

void PrintTo(const NoDisplay& n, std::ostream* os) { *os << n.name; }

// Does not use the saver fixture, as no X server is needed; each case brings its own runtime
// directory.
class WithoutDisplay : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(WithoutDisplay, SaysSoOnOneLineAndEndsWithStatus1) {
  TempDir runtime;
  const std::string err = runtime.path() + "/saver.err";
  ChildProcess saver(
      {FLITTERPANE_BINARY, "/S"},
      EnvironmentWith({{"DISPLAY", GetParam().display}, {"XDG_RUNTIME_DIR", runtime.path()}}), err);
  EXPECT_TRUE(ExitedWith(saver.WaitForExit(kEndLimit), 1));
  std::ifstream file(err);
  // The first getline takes the message without its newline. The second, with a zero byte as its
  // delimiter, takes whatever follows, so an empty rest proves that there was just one line.
  std::string line, rest;
  std::getline(file, line);
  std::getline(file, rest, '\0');
  EXPECT_EQ(line, GetParam().line);
  EXPECT_EQ(rest, "");
}

// In the malformed case the name has no display number after the colon, and the message must quote
// the name as given.
INSTANTIATE_TEST_SUITE_P(
    Display, WithoutDisplay,
    ::testing::Values(NoDisplay{"Unset", "", "Flitterpane: no X display: DISPLAY is not set"},
                      NoDisplay{"Malformed", ":x",
                                "Flitterpane: cannot open the X display \":x\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace x11_test
