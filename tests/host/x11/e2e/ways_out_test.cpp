// Every way the saver ends on a real X server: the user's return (a key, a
// click, a move away from the rest place), the signals, the window closed or
// destroyed from outside, the server gone, no server at all.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>

#include <cstring>
#include <fstream>

#include "tests/host/x11/e2e/saver_test.h"

namespace x11_test {
namespace {

struct Return {
  const char* name;
  std::vector<std::vector<std::string>> inputs;  // the last one ends the saver
  std::vector<std::string> before_start = {};    // input made before the saver starts
};

void PrintTo(const Return& r, std::ostream* os) { *os << r.name; }

class UserReturns : public SaverTestWithParam<Return> {};

TEST_P(UserReturns, EndsTheSaverWithinAFlightTick) {
  if (!GetParam().before_start.empty()) {
    ASSERT_EQ(Tool(GetParam().before_start), 0);
  }
  auto saver = StartSaver({"/S"});
  const Window window = WaitForWindow();
  ASSERT_NE(window, None);
  ASSERT_TRUE(WaitForSprite().has_value());
  ASSERT_TRUE(Eventually([&] { return PointerIsBlank(xvfb_.display()); }, 2s));
  PointerWatch pointer(xvfb_.name());
  const auto& inputs = GetParam().inputs;
  for (std::size_t i = 0; i + 1 < inputs.size(); ++i) ASSERT_EQ(Tool(inputs[i]), 0);
  if (inputs.size() > 1) {
    // What comes before the last input ends nothing: three flight ticks
    // later the saver still runs. A first move only sets the rest place, and
    // mapping under the pointer gave no move of its own.
    EXPECT_FALSE(saver->WaitForExit(600ms).has_value());
  }
  ASSERT_EQ(Tool(inputs.back()), 0);
  ASSERT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  // Ended at once, without Unload: the pointer came back only as the window
  // went.
  EXPECT_FALSE(pointer.ChangedBeforeUnmapOf(window, kEndLimit));
  EXPECT_FALSE(PointerIsBlank(xvfb_.display()));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Input, UserReturns,
    ::testing::Values(
        Return{"Key", {{"xdotool", "key", "space"}}},
        Return{"ModifierKey", {{"xdotool", "key", "shift"}}},
        Return{"Click", {{"xdotool", "click", "1"}}},
        Return{"RightClick", {{"xdotool", "click", "3"}}},
        // Buttons 4 to 7 are the wheel's turns, vertical and horizontal.
        Return{"WheelDown", {{"xdotool", "click", "5"}}},
        Return{"WheelRight", {{"xdotool", "click", "7"}}},
        Return{"OnePixelMoveAfterAFirstMove",
               {{"xdotool", "mousemove", "100", "100"}, {"xdotool", "mousemove", "101", "100"}}},
        Return{"OnePixelMoveDownAfterAFirstMove",
               {{"xdotool", "mousemove", "100", "100"}, {"xdotool", "mousemove", "100", "101"}}},
        // A rest place of (0, 0) counts as none and is taken again.
        Return{"SecondMoveFromTheTopLeftCorner",
               {{"xdotool", "mousemove", "0", "0"},
                {"xdotool", "mousemove", "5", "5"},
                {"xdotool", "mousemove", "9", "9"}}},
        // The server keeps the pointer on the smaller screen, and says so
        // with a move. (xrandr complains about Xvfb's output, which keeps its
        // mode, and fails, but the screen has shrunk.)
        Return{"ResolutionChangeThatMovesThePointer",
               {{"xdotool", "mousemove", "600", "400"},
                {"sh", "-c", "xrandr --fb 320x240 2>/dev/null || true"}}},
        // The press was no click on the saver: its release alone is none.
        Return{"KeyAfterReleasingAButtonHeldSinceBeforeTheStart",
               {{"xdotool", "mouseup", "1"}, {"xdotool", "key", "space"}},
               {"xdotool", "mousedown", "1"}},
        // Nor is it one while another button is down: each button has its own
        // press and release.
        Return{"ClickAfterReleasingAButtonHeldSinceBeforeTheStartWhileAnotherIsDown",
               {{"xdotool", "mousedown", "3"},
                {"xdotool", "mouseup", "1"},
                {"xdotool", "mouseup", "3"}},
               {"xdotool", "mousedown", "1"}}),
    [](const auto& info) { return std::string(info.param.name); });

class EndingSignal : public SaverTestWithParam<int> {};

TEST_P(EndingSignal, UnloadsAndEndsWithStatus0) {
  auto saver = StartSaver({"/S"});
  const Window window = WaitForWindow();
  ASSERT_NE(window, None);
  // Drawing: the event loop runs, and the signals wait for it.
  ASSERT_TRUE(WaitForSprite().has_value());
  ASSERT_TRUE(Eventually([&] { return PointerIsBlank(xvfb_.display()); }, 2s));
  PointerWatch pointer(xvfb_.name());
  saver->Signal(GetParam());
  ASSERT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  // Through Unload: the program showed the pointer again itself, while its
  // window was still up.
  EXPECT_TRUE(pointer.ChangedBeforeUnmapOf(window, kEndLimit));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

struct Closing {
  const char* name;
  void (*close)(Display*, Window);
};

void PrintTo(const Closing& c, std::ostream* os) { *os << c.name; }

void SendDeleteWindow(Display* display, Window window) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &message);
  XFlush(display);
}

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
  const char* host;     // FLITTERPANE_HOST, "" unset
  const char* line;
};

void PrintTo(const NoDisplay& n, std::ostream* os) { *os << n.name; }

class WithoutDisplay : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(WithoutDisplay, SaysSoOnOneLineAndEndsWithStatus1) {
  TempDir runtime;
  const std::string err = runtime.path() + "/saver.err";
  ChildProcess saver({FLITTERPANE_BINARY, "/S"},
                     EnvironmentWith({{"DISPLAY", GetParam().display},
                                      {"XDG_RUNTIME_DIR", runtime.path()},
                                      {"WAYLAND_DISPLAY", ""},
                                      {"WAYLAND_SOCKET", ""},
                                      {"FLITTERPANE_HOST", GetParam().host}}),
                     err);
  EXPECT_TRUE(ExitedWith(saver.WaitForExit(kEndLimit), 1));
  std::ifstream file(err);
  std::string line, rest;
  std::getline(file, line);
  std::getline(file, rest, '\0');
  EXPECT_EQ(line, GetParam().line);
  EXPECT_EQ(rest, "");
}

INSTANTIATE_TEST_SUITE_P(
    Display, WithoutDisplay,
    ::testing::Values(NoDisplay{"Unset", "", "",
                                "Flitterpane: no Wayland compositor (WAYLAND_DISPLAY is not set) "
                                "and no X display (DISPLAY is not set)"},
                      NoDisplay{"Malformed", ":x", "",
                                "Flitterpane: no Wayland compositor (WAYLAND_DISPLAY is not set) "
                                "and cannot open the X display \":x\""},
                      NoDisplay{"UnsetWithX11Forced", "", "x11",
                                "Flitterpane: no X display (DISPLAY is not set)"},
                      NoDisplay{"MalformedWithX11Forced", ":x", "x11",
                                "Flitterpane: cannot open the X display \":x\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace x11_test
