// Faults a saver meets on a real machine: stopped and continued, a signal
// at any stage of its start-up, a way out while another client holds the
// server, a wait that fails.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "host/posix/unique_fd.h"
#include "tests/host/x11/e2e/other_client.h"
#include "tests/host/x11/e2e/saver_test.h"

namespace x11_test {
namespace {

TEST_F(SaverTest, StoppedForThreeSecondsGoesOnWithoutABurst) {
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  ASSERT_TRUE(WaitForSprite().has_value());
  saver->Signal(SIGSTOP);
  std::this_thread::sleep_for(100ms);
  const auto before = SpriteNow();
  ASSERT_TRUE(before.has_value());
  std::this_thread::sleep_for(3s);
  saver->Signal(SIGCONT);
  std::this_thread::sleep_for(100ms);
  // A capture between the erase of the old place and the draw of the new one
  // sees no whole sprite: look again, within the next tick.
  std::optional<SpriteSeen> after;
  Eventually([&] { return (after = SpriteNow()).has_value(); }, 100ms);
  ASSERT_TRUE(after.has_value());
  // Fifteen ticks were missed. Coalesced, they are one tick, and with the next
  // regular one at most two: 2 x 50/15 px across, 2 x 100/15 px down. Three
  // steps of slack; the burst would be fifteen.
  EXPECT_LE(std::abs(after->x - before->x), 10);
  EXPECT_LE(std::abs(after->y - before->y), 20);
  EXPECT_TRUE(Eventually(
      [&] {
        const auto now = SpriteNow();
        return now && (now->x != before->x || now->y != before->y);
      },
      1s))
      << "the sprite does not go on";

  ASSERT_EQ(Tool({"xdotool", "key", "space"}), 0);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
}

enum class Stage { Connecting, Connected, Running };

struct StuckCase {
  Stage stage;
  int signal;  // 0: the way out is `input` instead, made just before the grab
  const char* input_name = "";
  std::vector<std::string> input = {};
};

std::string CaseName(const StuckCase& c) {
  constexpr const char* kStages[] = {"Connecting", "Connected", "Running"};
  return std::string(kStages[static_cast<int>(c.stage)]) +
         (c.signal != 0 ? sigabbrev_np(c.signal) : c.input_name);
}

void PrintTo(const StuckCase& c, std::ostream* os) { *os << CaseName(c); }

// Bounds only how long a failing case waits: an exit that waits for the
// grab's end takes as long as the grab.
constexpr auto kEndUnderGrabLimit = 2s;

class UnderAServerGrab : public SaverTestWithParam<StuckCase> {
 protected:
  // The saver with the server grabbed by the test as soon as it has made
  // its first window, so that it stalls in its next request, before its
  // window is mapped. On a busy machine it may get past the map before the
  // grab is in; it is then started again.
  std::unique_ptr<ChildProcess> StartAndStallOnceConnected() {
    Display* display = xvfb_.display();
    for (int attempt = 0; attempt < 20; ++attempt) {
      auto saver = StartSaver({"/S"});
      if (!WaitForEvent(display, CreateNotify, kMapLimit)) return nullptr;
      XGrabServer(display);
      XSync(display, False);
      XEvent mapped;
      if (!XCheckTypedEvent(display, MapNotify, &mapped)) return saver;
      XUngrabServer(display);
      saver->Signal(SIGKILL);
      saver->WaitForExit(kEndLimit);
      XSync(display, True);  // its events too
    }
    return nullptr;
  }
};

TEST_P(UnderAServerGrab, EndsAtOnceWithStatus0) {
  // The server grabbed by the test stalls the saver's every request that
  // waits for an answer: before the server has answered its connection, once
  // it has connected, or as it runs with its window up and the grabs had.
  Display* display = xvfb_.display();
  std::unique_ptr<ChildProcess> saver;
  Window window = None;
  if (GetParam().stage == Stage::Connecting) {
    XGrabServer(display);
    XSync(display, False);
    saver = StartSaver({"/S"});
  } else if (GetParam().stage == Stage::Connected) {
    saver = StartAndStallOnceConnected();
    ASSERT_NE(saver, nullptr);
  } else {
    saver = StartSaver({"/S"});
    window = WaitForWindow();
    ASSERT_NE(window, None);
    ASSERT_TRUE(WaitForSprite().has_value());
    // Stopped, so that the input waits in its connection until the grab is in.
    saver->Signal(SIGSTOP);
    if (!GetParam().input.empty()) {
      ASSERT_EQ(Tool(GetParam().input), 0);
    }
    XGrabServer(display);
    XSync(display, False);
    saver->Signal(SIGCONT);
  }
  if (GetParam().signal != 0) {
    // A running saver ticks through this wait and draws.
    std::this_thread::sleep_for(300ms);
    ASSERT_FALSE(saver->WaitForExit(0ms).has_value());
    saver->Signal(GetParam().signal);
  }
  const auto status = saver->WaitForExit(kEndUnderGrabLimit);
  XUngrabServer(display);
  XSync(display, False);
  EXPECT_TRUE(ExitedWith(status, 0)) << "not ended while the grab was held";
  EXPECT_FALSE(xvfb_.AnyWindowMapped());
  EXPECT_EQ(Stderr(), "");
  if (window != None) {
    EXPECT_TRUE(Eventually([&] { return TopWindow(display) != window; }, kEndLimit))
        << "the window stays once the grab has ended";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, UnderAServerGrab,
    ::testing::Values(StuckCase{Stage::Connecting, SIGTERM}, StuckCase{Stage::Connecting, SIGINT},
                      StuckCase{Stage::Connecting, SIGHUP}, StuckCase{Stage::Connected, SIGTERM},
                      StuckCase{Stage::Connected, SIGINT}, StuckCase{Stage::Connected, SIGHUP},
                      StuckCase{Stage::Running, SIGTERM}, StuckCase{Stage::Running, SIGINT},
                      StuckCase{Stage::Running, SIGHUP},
                      StuckCase{Stage::Running, 0, "Key", {"xdotool", "key", "space"}},
                      StuckCase{Stage::Running, 0, "Click", {"xdotool", "click", "1"}}),
    [](const auto& info) { return CaseName(info.param); });

// The ending signals blocked in the test's thread while a child starts, as a
// parent that blocked them starts it: the mask is inherited through exec.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &before_);
  }
  ~EndingSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

struct StalledStart {
  const char* name;
  bool wayland;  // a Wayland socket that never answers, else the X server grabbed
  int signal;
};

void PrintTo(const StalledStart& c, std::ostream* os) { *os << c.name; }

class StalledAtStartUnderABlockingParent : public SaverTestWithParam<StalledStart> {};

TEST_P(StalledAtStartUnderABlockingParent, EndsAtOnceOnAnEndingSignal) {
  // A display that has taken the connection and never answers holds the
  // saver in its first round trip, before any event loop; a parent that
  // blocked the ending signals (a shell script, a session manager) must not
  // make it deaf to them there.
  Display* display = xvfb_.display();
  const std::string socket_path = runtime_.path() + "/wayland-silent";
  const host::posix::UniqueFd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  std::map<std::string, std::string> environment;
  if (GetParam().wayland) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Connections wait in the backlog, taken by the kernel, never read.
    ASSERT_EQ(listen(listener.get(), 4), 0);
    environment = {{"WAYLAND_DISPLAY", socket_path}, {"DISPLAY", ""}};
  } else {
    XGrabServer(display);
    XSync(display, False);
  }
  std::unique_ptr<ChildProcess> saver;
  {
    const EndingSignalsBlocked blocked;
    saver =
        std::make_unique<ChildProcess>(std::vector<std::string>{FLITTERPANE_BINARY, "/S"},
                                       Environment(environment), runtime_.path() + "/saver.err");
  }
  std::this_thread::sleep_for(300ms);
  ASSERT_FALSE(saver->WaitForExit(0ms).has_value()) << Stderr();
  saver->Signal(GetParam().signal);
  const auto status = saver->WaitForExit(kEndUnderGrabLimit);
  if (!GetParam().wayland) {
    XUngrabServer(display);
    XSync(display, False);
  }
  EXPECT_TRUE(ExitedWith(status, 0)) << "not ended while stalled";
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Displays, StalledAtStartUnderABlockingParent,
                         ::testing::Values(StalledStart{"X11GrabbedSIGTERM", false, SIGTERM},
                                           StalledStart{"X11GrabbedSIGINT", false, SIGINT},
                                           StalledStart{"X11GrabbedSIGHUP", false, SIGHUP},
                                           StalledStart{"WaylandSilentSIGTERM", true, SIGTERM},
                                           StalledStart{"WaylandSilentSIGINT", true, SIGINT},
                                           StalledStart{"WaylandSilentSIGHUP", true, SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverTest, AnEndingSignalAtAnyMomentOfStartUpEndsIt) {
  // From its first instruction to its event loop, in steps shorter than any
  // stage of its start-up; the signals take turns.
  constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
  for (int step = 0; step < 30; ++step) {
    const int signal = kSignals[step % 3];
    const std::string name = "saver" + std::to_string(step);
    auto saver = StartSaver({"/S"}, name);
    std::this_thread::sleep_for(milliseconds(3 * step));
    saver->Signal(signal);
    const auto status = saver->WaitForExit(1s);
    ASSERT_TRUE(status.has_value()) << "still runs after a signal " << 3 * step << " ms in";
    // Sent before the program's own first instruction, a signal can only
    // have its default effect.
    if (!(WIFSIGNALED(*status) && WTERMSIG(*status) == signal)) {
      EXPECT_TRUE(ExitedWith(status, 0)) << 3 * step << " ms in";
    }
    EXPECT_EQ(Stderr(name), "");
  }
}

TEST_F(SaverTest, AWaitThatFailsIsTheRunTimeError) {
  // In the sanitizer build the leak check at the exit could not open its
  // files under the limit below, and would say so; the leaks are checked
  // elsewhere.
  ChildProcess saver({FLITTERPANE_BINARY, "/S"}, Environment({{"ASAN_OPTIONS", "detect_leaks=0"}}),
                     runtime_.path() + "/saver.err");
  ASSERT_NE(WaitForWindow(), None);
  ASSERT_TRUE(WaitForSprite().has_value());
  // Allowed fewer open files than it waits on, every poll fails (EINVAL).
  const rlimit one{1, 1};
  ASSERT_EQ(prlimit(saver.pid(), RLIMIT_NOFILE, &one, nullptr), 0);
  EXPECT_TRUE(ExitedWith(saver.WaitForExit(kEndLimit), 1));
  EXPECT_EQ(Stderr(), "Flitterpane: run-time error: cannot wait for events: Invalid argument\n");
}

}  // namespace
}  // namespace x11_test
