// The saver as an xscreensaver hack, in a window of the test's own, as
// xscreensaver's settings dialog runs it for the preview: it draws in that
// window and nowhere else, makes no window, takes no grab, leaves the
// pointer alone, follows the window's size, and says in one line when the
// window is not one or goes away.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/posix/unique_fd.h"
#include "tests/host/x11/e2e/saver_test.h"

namespace x11_test {
namespace {

int ChangedOutside(const Screenshot& before, const Screenshot& now, const Rect& rect) {
  int changed = 0;
  for (int y = 0; y < now.height; ++y)
    for (int x = 0; x < now.width; ++x)
      if (!rect.Contains(x, y) && now.at(x, y) != before.at(x, y)) ++changed;
  return changed;
}

std::string Hex(unsigned long id) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

class HackMode : public SaverTest {
 protected:
  // A black window of the test's own, mapped (override-redirect, so it is
  // where the test puts it).
  Window MakeWindow(const Rect& rect, unsigned window_class = InputOutput) {
    Display* display = xvfb_.display();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    const unsigned long mask =
        CWOverrideRedirect | (window_class == InputOutput ? CWBackPixel : 0UL);
    const Window window = XCreateWindow(
        display, xvfb_.root(), rect.x, rect.y, static_cast<unsigned>(rect.width),
        static_cast<unsigned>(rect.height), 0, window_class == InputOutput ? CopyFromParent : 0,
        window_class, CopyFromParent, mask, &attributes);
    XMapWindow(display, window);
    EXPECT_EQ(xvfb_.WaitForMap(kMapLimit), window);
    return window;
  }

  // The butterfly seen whole inside `rect`, sampled until `limit` has passed.
  std::vector<SpriteSeen> Path(const Rect& rect, milliseconds limit,
                               const Screenshot* unchanged_outside = nullptr) {
    std::vector<SpriteSeen> path;
    Eventually(
        [&] {
          const Screenshot now = Capture(xvfb_.display());
          if (unchanged_outside) {
            EXPECT_EQ(ChangedOutside(*unchanged_outside, now, rect), 0)
                << "the saver drew outside its window";
          }
          if (const auto seen = frames_.Find(Crop(now, rect));
              seen && (path.empty() || seen->x != path.back().x || seen->y != path.back().y))
            path.push_back(*seen);
          return false;
        },
        limit);
    return path;
  }

  std::unique_ptr<ChildProcess> StartHack(Window window, const std::string& how) {
    if (how == "environment") {
      return std::make_unique<ChildProcess>(std::vector<std::string>{FLITTERPANE_BINARY, "/S"},
                                            Environment({{"XSCREENSAVER_WINDOW", Hex(window)}}),
                                            runtime_.path() + "/saver.err");
    }
    if (how.ends_with('=')) return StartSaver({"/S", how + Hex(window)});
    return StartSaver({"/S", how, Hex(window)});
  }
};

// The lowest place of the path, and whether the butterfly rose after it.
bool TurnsUpwards(const std::vector<SpriteSeen>& path, std::size_t* lowest = nullptr) {
  std::size_t low = 0;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (path[i].y > path[low].y) low = i;
  if (lowest) *lowest = low;
  return low > 0 && low + 1 < path.size() && path.back().y < path[low].y;
}

class GivenWindow : public HackMode, public ::testing::WithParamInterface<const char*> {};

TEST_P(GivenWindow, ButterflyBouncesInsideItAndNothingElseChanges) {
  // The pointer rests at the screen's centre, inside the window.
  const Rect rect{100, 80, 320, 240};
  const Window window = MakeWindow(rect);
  const Screenshot before = Capture(xvfb_.display());
  auto saver = StartHack(window, GetParam());

  // 240 pixels high: the butterfly, from 102 down by 6 or 7 a tick, turns at
  // the bottom after about 13 ticks.
  const auto path = Path(rect, 4500ms, &before);
  ASSERT_GE(path.size(), 5U) << "the butterfly did not fly in the window";
  EXPECT_TRUE(TurnsUpwards(path)) << "no bounce off the bottom";

  EXPECT_FALSE(xvfb_.AnyWindowMapped()) << "the saver mapped a window";
  EXPECT_FALSE(PointerIsBlank(xvfb_.display())) << "the saver changed the pointer";
  // No grab of its own: the test can take both.
  Display* display = xvfb_.display();
  EXPECT_EQ(XGrabKeyboard(display, xvfb_.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  EXPECT_EQ(XGrabPointer(display, xvfb_.root(), False, 0, GrabModeAsync, GrabModeAsync, None, None,
                         CurrentTime),
            GrabSuccess);
  XUngrabKeyboard(display, CurrentTime);
  XUngrabPointer(display, CurrentTime);

  // SIGTERM is how xscreensaver ends a hack: the unload, then the end by
  // that signal, as the daemon's own hacks end; the window is still the
  // test's.
  saver->Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(saver->WaitForExit(kEndLimit), SIGTERM));
  XWindowAttributes attributes;
  EXPECT_NE(XGetWindowAttributes(display, window, &attributes), 0);
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, GivenWindow,
                         ::testing::Values("--window-id", "-window-id",
                                           "--window-id=", "environment"),
                         [](const auto& info) {
                           const std::string how = info.param;
                           return how == "environment"    ? std::string("XscreensaverWindow")
                                  : how == "-window-id"   ? std::string("OneDashWindowId")
                                  : how == "--window-id=" ? std::string("WindowIdWithEquals")
                                                          : std::string("WindowId");
                         });

class HackEndingSignal : public HackMode, public ::testing::WithParamInterface<int> {};

TEST_P(HackEndingSignal, EndsByThatSignalAfterTheUnload) {
  // As a hack that does not catch it would end, and as the daemon expects;
  // the same signals end the saver outside hack mode with status 0.
  auto saver = StartHack(MakeWindow({0, 0, 640, 480}), "--window-id");
  ASSERT_TRUE(WaitForSprite(1s).has_value());
  saver->Signal(GetParam());
  EXPECT_TRUE(KilledBy(saver->WaitForExit(kEndLimit), GetParam()));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, HackEndingSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(strsignal(info.param)); });

TEST_F(HackMode, OneHackInEachOfTwoWindowsBothFly) {
  // xscreensaver runs one hack per monitor, each in a window of its own, on
  // one X screen: neither copy may refuse to run beside the other.
  const Rect left{0, 0, 300, 240};
  const Rect right{320, 0, 300, 240};
  auto first = StartHack(MakeWindow(left), "--window-id");
  auto second = StartHack(MakeWindow(right), "environment");
  EXPECT_GE(Path(left, 1500ms).size(), 3U) << "no butterfly in the first window";
  EXPECT_GE(Path(right, 1500ms).size(), 3U) << "no butterfly in the second window";
  first->Signal(SIGTERM);
  second->Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(first->WaitForExit(kEndLimit), SIGTERM));
  EXPECT_TRUE(KilledBy(second->WaitForExit(kEndLimit), SIGTERM));
}

TEST_F(HackMode, FollowsTheWindowsSize) {
  const Rect rect{0, 0, 640, 240};
  const Window window = MakeWindow(rect);
  auto saver = StartHack(window, "--window-id");
  ASSERT_FALSE(Path(rect, 400ms).empty());
  // 200 high: the butterfly, from about 110 down by 6 or 7 a tick, turns at
  // the new bottom (150) within a few ticks, in sight all the way.
  const Rect smaller{0, 0, 640, 200};
  XResizeWindow(xvfb_.display(), window, static_cast<unsigned>(smaller.width),
                static_cast<unsigned>(smaller.height));
  XSync(xvfb_.display(), False);
  const auto path = Path(smaller, 2500ms);
  std::size_t lowest = 0;
  ASSERT_TRUE(TurnsUpwards(path, &lowest)) << path.size() << " places seen";
  // It flies 3 or 4 pixels right a tick, so the sightings on either side of
  // the turn are a few ticks apart. Turning at the old bottom (190) it would
  // have been out of sight, clipped, for about 12 ticks.
  EXPECT_LE(path[lowest + 1].x - path[lowest].x, 4 * 4);
  saver->Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(saver->WaitForExit(kEndLimit), SIGTERM));
}

TEST_F(HackMode, DrawsInTheXWindowAlsoWhenACompositorIsNamed) {
  // Where a compositor would listen, a socket that never answers: a saver
  // that took the Wayland host would connect and wait on it for ever.
  const std::string path = runtime_.path() + "/wayland-1";
  const host::posix::UniqueFd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener.get(), 4), 0);

  const Window window = MakeWindow({0, 0, 640, 480});
  ChildProcess saver({FLITTERPANE_BINARY, "/S", "--window-id", Hex(window)},
                     Environment({{"WAYLAND_DISPLAY", path}}), runtime_.path() + "/saver.err");
  EXPECT_TRUE(WaitForSprite(2s).has_value());
  EXPECT_LT(accept(listener.get(), nullptr, nullptr), 0) << "the saver tried the compositor";
  saver.Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(saver.WaitForExit(kEndLimit), SIGTERM));
}

TEST_F(HackMode, WhatIsUncoveredIsGreyWithTheButterflyAgain) {
  const Rect rect{0, 0, 640, 480};
  const Window window = MakeWindow(rect);
  auto saver = StartHack(window, "--window-id");
  ASSERT_TRUE(WaitForSprite(1s).has_value());
  const Window cover = MakeWindow(rect);
  XUnmapWindow(xvfb_.display(), cover);
  XSync(xvfb_.display(), False);
  std::this_thread::sleep_for(300ms);
  // Everything that is not grey is the one butterfly: no black left.
  EXPECT_TRUE(SpriteNow().has_value());
  saver->Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(saver->WaitForExit(kEndLimit), SIGTERM));
}

TEST_F(HackMode, AWindowItsOwnerPaintsBlackAsTheHackStartsIsGreyAgain) {
  // MATE's daemon (GTK) fills the window it gave black in its first frame,
  // at times just after the hack has started: drawing, which sends the hack
  // no Expose. The test's client does the same once the butterfly is there.
  Display* display = xvfb_.display();
  const Window window = MakeWindow({0, 0, 640, 480});
  auto saver = StartHack(window, "--window-id");
  ASSERT_TRUE(WaitForSprite(1s).has_value());
  XGCValues values{};
  values.foreground = BlackPixel(display, DefaultScreen(display));
  const GC gc = XCreateGC(display, window, GCForeground, &values);
  XFillRectangle(display, window, gc, 0, 0, 640, 480);
  XFreeGC(display, gc);
  XSync(display, False);
  // Everything that is not grey is the one butterfly: no black left round it
  // nor along its path.
  std::this_thread::sleep_for(600ms);
  EXPECT_TRUE(SpriteNow().has_value());
  saver->Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(saver->WaitForExit(kEndLimit), SIGTERM));
}

TEST_F(HackMode, AnExposedBandAcrossTheButterflyIsRepaintedExactly) {
  Display* display = xvfb_.display();
  const Window window = MakeWindow({0, 0, 640, 480});
  auto saver = StartHack(window, "--window-id");
  ASSERT_TRUE(WaitForSprite(1s).has_value());
  // The server clears an exposed area to the background; the saver paints the
  // butterfly's part of it again. The next tick paints the whole sprite over
  // whatever was there, so only a screen with the butterfly still where it was
  // shows the expose's repaint alone: a cycle that a tick overtakes counts
  // for nothing.
  bool repainted = false;
  for (int cycle = 0; cycle < 5 && !repainted; ++cycle) {
    const auto before = SpriteNow();
    ASSERT_TRUE(before.has_value());
    std::optional<SpriteSeen> moved;
    // Just after a tick, so the next is most of a tick away.
    ASSERT_TRUE(Eventually(
        [&] {
          moved = SpriteNow();
          return moved && (moved->x != before->x || moved->y != before->y);
        },
        1s));
    // Wider than high, through the middle of the wings and on past them: a
    // width and height taken the wrong way round leave part of it unpainted.
    const Window cover = MakeWindow({moved->x + 10, moved->y + 20, 120, 20});
    XUnmapWindow(display, cover);
    XSync(display, False);
    std::optional<SpriteSeen> after;
    Eventually([&] { return (after = SpriteNow()).has_value(); }, 300ms);
    repainted =
        after && after->x == moved->x && after->y == moved->y && after->frame == moved->frame;
    XDestroyWindow(display, cover);
  }
  EXPECT_TRUE(repainted);
  saver->Signal(SIGTERM);
  EXPECT_TRUE(KilledBy(saver->WaitForExit(kEndLimit), SIGTERM));
}

struct BadId {
  const char* name;
  // The arguments after "/S", with "WINDOW" standing for an id the test makes.
  std::vector<std::string> args;
  const char* environment;  // $XSCREENSAVER_WINDOW, or nullptr
  const char* made;         // "pixmap", "input-only", or nullptr
  const char* line;         // the one line on standard error
};

void PrintTo(const BadId& bad, std::ostream* os) { *os << bad.name; }

class BadHackWindow : public HackMode, public ::testing::WithParamInterface<BadId> {};

TEST_P(BadHackWindow, EndsWithOneLineAndStatus1) {
  const BadId& bad = GetParam();
  Display* display = xvfb_.display();
  std::string made = "0x3fffff";  // no window of that id on a new server
  if (bad.made && std::string(bad.made) == "pixmap") {
    made = Hex(XCreatePixmap(display, xvfb_.root(), 8, 8,
                             static_cast<unsigned>(DefaultDepth(display, 0))));
    XSync(display, False);
  } else if (bad.made) {
    made = Hex(MakeWindow({0, 0, 64, 64}, InputOnly));
  }
  std::vector<std::string> argv{FLITTERPANE_BINARY, "/S"};
  for (std::string arg : bad.args) {
    if (const auto at = arg.find("WINDOW"); at != std::string::npos) arg.replace(at, 6, made);
    argv.push_back(arg);
  }
  std::map<std::string, std::string> environment;
  if (bad.environment) environment["XSCREENSAVER_WINDOW"] = bad.environment;
  ChildProcess saver(argv, Environment(environment), runtime_.path() + "/saver.err");
  EXPECT_TRUE(ExitedWith(saver.WaitForExit(kEndLimit), 1));
  std::string line = bad.line;
  if (const auto at = line.find("WINDOW\""); at != std::string::npos) line.replace(at, 6, made);
  EXPECT_EQ(Stderr(), "Flitterpane: " + line + "\n");
  EXPECT_FALSE(xvfb_.AnyWindowMapped());
}

INSTANTIATE_TEST_SUITE_P(
    Ids, BadHackWindow,
    ::testing::Values(
        BadId{"NotANumber",
              {"--window-id", "zz"},
              nullptr,
              nullptr,
              "--window-id \"zz\": not a window id"},
        BadId{"Missing", {"--window-id"}, nullptr, nullptr, "--window-id \"\": not a window id"},
        BadId{"NotANumberWithEquals",
              {"--window-id=zz"},
              nullptr,
              nullptr,
              "--window-id \"zz\": not a window id"},
        BadId{"NoSuchWindowWithEquals",
              {"--window-id=WINDOW"},
              nullptr,
              nullptr,
              "--window-id \"WINDOW\": no window to draw in"},
        BadId{"Zero", {"--window-id", "0"}, nullptr, nullptr, "--window-id \"0\": not a window id"},
        BadId{"WiderThanAnXId",
              {"--window-id", "0x100000001"},
              nullptr,
              nullptr,
              "--window-id \"0x100000001\": not a window id"},
        BadId{
            "BadEnvironment", {}, "0xzz", nullptr, "XSCREENSAVER_WINDOW \"0xzz\": not a window id"},
        BadId{"NoSuchWindow",
              {"--window-id", "WINDOW"},
              nullptr,
              nullptr,
              "--window-id \"WINDOW\": no window to draw in"},
        BadId{"APixmap",
              {"--window-id", "WINDOW"},
              nullptr,
              "pixmap",
              "--window-id \"WINDOW\": no window to draw in"},
        BadId{"InputOnly",
              {"-window-id", "WINDOW"},
              nullptr,
              "input-only",
              "--window-id \"WINDOW\": no window to draw in"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HackMode, RefusedStartLeavesTheWindowAlone) {
  const Rect rect{0, 0, 200, 100};
  const Window window = MakeWindow(rect);
  const Screenshot before = Capture(xvfb_.display());
  // The gate is unchanged: "/S" first, or no saver.
  auto saver = StartSaver({"/P", "--window-id", Hex(window)});
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Capture(xvfb_.display()).rgb, before.rgb);
  EXPECT_EQ(Stderr(), "");
}

struct SilentRefusal {
  const char* name;
  std::vector<std::string> args;  // after the program's name
  const char* environment;        // $XSCREENSAVER_WINDOW, or nullptr
  bool second_copy;               // started while a saver of its own runs
};

void PrintTo(const SilentRefusal& refusal, std::ostream* os) { *os << refusal.name; }

class RefusalNamingAWindow : public HackMode,
                             public ::testing::WithParamInterface<SilentRefusal> {};

TEST_P(RefusalNamingAWindow, EndsSilentlyWithStatus0) {
  // The window is looked up only once the gate has let the start through:
  // whatever a refused start names, it ends as every refused start does.
  const SilentRefusal& refusal = GetParam();
  std::unique_ptr<ChildProcess> first;
  if (refusal.second_copy) {
    first = StartSaver({"/S"}, "first");
    ASSERT_NE(WaitForWindow(), None);
  }
  std::vector<std::string> argv{FLITTERPANE_BINARY};
  argv.insert(argv.end(), refusal.args.begin(), refusal.args.end());
  std::map<std::string, std::string> environment;
  if (refusal.environment) environment["XSCREENSAVER_WINDOW"] = refusal.environment;
  ChildProcess saver(argv, Environment(environment), runtime_.path() + "/saver.err");
  EXPECT_TRUE(ExitedWith(saver.WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
  EXPECT_FALSE(xvfb_.AnyWindowMapped());
  if (first) {
    EXPECT_FALSE(first->WaitForExit(0ms).has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalNamingAWindow,
    ::testing::Values(
        SilentRefusal{"BadIdInTheOneArgument", {"/X --window-id foo"}, nullptr, false},
        SilentRefusal{"BadEnvironment", {"/C"}, "garbage", false},
        SilentRefusal{"NoSuchWindow", {"/p", "123", "--window-id", "0x3fffff"}, nullptr, false},
        SilentRefusal{"NoSuchWindowWithEquals", {"/c", "--window-id=0x3fffff"}, nullptr, false},
        SilentRefusal{"SecondCopyWithABadId", {"/S", "--window-id", "foo"}, nullptr, true},
        SilentRefusal{"SecondCopyWithABadEnvironment", {"/S"}, "garbage", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HackMode, WindowThatGoesAwayEndsItWithOneLine) {
  const Window window = MakeWindow({0, 0, 640, 480});
  auto saver = StartHack(window, "--window-id");
  ASSERT_TRUE(WaitForSprite(1s).has_value());
  XDestroyWindow(xvfb_.display(), window);
  XSync(xvfb_.display(), False);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 1));
  EXPECT_EQ(Stderr(), "Flitterpane: --window-id \"" + Hex(window) + "\": the window has gone\n");
}

TEST_F(HackMode, SigtermAndThenTheWindowGoneIsTheUnload) {
  // xscreensaver sends SIGTERM and then, exiting itself, takes the window
  // with it: the saver finds both waiting at once.
  const Window window = MakeWindow({0, 0, 640, 480});
  auto saver = StartHack(window, "--window-id");
  ASSERT_TRUE(WaitForSprite(1s).has_value());
  saver->Signal(SIGSTOP);
  saver->Signal(SIGTERM);
  XDestroyWindow(xvfb_.display(), window);
  XSync(xvfb_.display(), False);
  // The server sends other clients their events once it is idle, a moment
  // after the test's own reply.
  std::this_thread::sleep_for(200ms);
  saver->Signal(SIGCONT);
  EXPECT_TRUE(KilledBy(saver->WaitForExit(kEndLimit), SIGTERM));
  EXPECT_EQ(Stderr(), "");
}

TEST_F(HackMode, SigtermReadAndTheWindowGoneAWakeupLaterIsStillTheUnload) {
  // xscreensaver's SIGTERM, read in a wakeup of its own, and the window
  // taken down with xscreensaver a moment later, before the next tick: the
  // signal read then is what the window's going is checked against.
  Display* display = xvfb_.display();
  const Window window = MakeWindow({0, 0, 640, 480});
  auto saver = StartHack(window, "--window-id");
  ASSERT_TRUE(WaitForSprite(1s).has_value());
  saver->Signal(SIGTERM);
  std::this_thread::sleep_for(50ms);
  XDestroyWindow(display, window);
  XSync(display, False);
  EXPECT_TRUE(KilledBy(saver->WaitForExit(kEndLimit), SIGTERM));
  EXPECT_EQ(Stderr(), "");
}

}  // namespace
}  // namespace x11_test
