// A long server grab by another client: SIGTERM ends the saver at once
// however far into the grab it comes, in its own window and in a given one,
// also while a grab the saver asks for is held elsewhere and while a client
// floods it with requests for its selection. The grab lasts 75 s; each of
// the six cases runs on a server of its own, all at the same time, and each
// signal time needs a saver of its own, since the signal ends it. One more
// saver on each server draws again once the grab has ended, and ends then.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/x11/e2e/other_client.h"
#include "tests/host/x11/e2e/xvfb.h"
#include "tests/support/waiting.h"

namespace x11_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::ExitedWith;

// Into the grab: before the saver's socket could fill from its own
// painting (about 14 s), well after, and at the grab's end.
constexpr std::array<milliseconds, 3> kSignalAt = {2s, 20s, 75s};
constexpr milliseconds kEndLimit = 300ms;
constexpr int kFloodRequests = 20'000;
// The one signalled after the grab.
constexpr std::size_t kAfter = kSignalAt.size();

enum class Mode { FullScreen, Hack };
enum class Also { Nothing, InputHeldElsewhere, SelectionFlood };

struct Case {
  const char* name;
  Mode mode;
  Also also;
};

constexpr Case kCases[] = {
    {"FullScreen", Mode::FullScreen, Also::Nothing},
    {"FullScreenInputHeldElsewhere", Mode::FullScreen, Also::InputHeldElsewhere},
    {"FullScreenSelectionFlood", Mode::FullScreen, Also::SelectionFlood},
    {"Hack", Mode::Hack, Also::Nothing},
    {"HackInputHeldElsewhere", Mode::Hack, Also::InputHeldElsewhere},
    {"HackSelectionFlood", Mode::Hack, Also::SelectionFlood},
};

// One case: a server, held by the test's own connection, and a saver for
// each signal time and one for after the grab, each on a screen of its own
// or in a window of its own.
class GrabbedServer {
 public:
  explicit GrabbedServer(const Case& c)
      : case_(c), xvfb_(400, 240, c.mode == Mode::FullScreen ? kAfter + 1 : 1) {
    Display* display = xvfb_.display();
    if (c.also == Also::InputHeldElsewhere) {
      holder_ = std::make_unique<OtherClient>(xvfb_.name(), 0, 0, 10, 10);
      EXPECT_TRUE(holder_->HoldInput()) << c.name;
    }
    requestor_ = XCreateSimpleWindow(display, xvfb_.root(), 0, 0, 1, 1, 0, 0, 0);
    for (std::size_t i = 0; i <= kAfter; ++i) {
      std::vector<std::string> argv{FLITTERPANE_BINARY, "/S"};
      std::string screen = xvfb_.name() + ".0";
      if (c.mode == Mode::FullScreen) {
        screen = xvfb_.name() + "." + std::to_string(i);
        selections_.push_back("_FLITTERPANE_S" + std::to_string(i));
        drawn_in_.push_back(RootWindow(display, static_cast<int>(i)));
      } else {
        const Window window = GivenWindow(static_cast<int>(i));
        drawn_in_.push_back(window);
        argv.insert(argv.end(), {"--window-id", std::to_string(window)});
        selections_.push_back("_FLITTERPANE_W" + std::to_string(window));
      }
      savers_.push_back(
          std::make_unique<ChildProcess>(argv,
                                         EnvironmentWith({{"DISPLAY", screen},
                                                          {"XDG_RUNTIME_DIR", runtime_.path()},
                                                          {"WAYLAND_DISPLAY", ""},
                                                          {"WAYLAND_SOCKET", ""}}),
                                         runtime_.path() + "/saver" + std::to_string(i) + ".err"));
    }
  }

  // Once every saver holds its claim.
  bool Started() {
    Display* display = xvfb_.display();
    for (const std::string& name : selections_)
      if (XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) == None)
        return false;
    return true;
  }

  void Grab() {
    Display* display = xvfb_.display();
    XGrabServer(display);
    if (case_.also == Also::SelectionFlood) {
      for (const std::string& name : selections_) {
        const Atom selection = XInternAtom(display, name.c_str(), False);
        for (int i = 0; i < kFloodRequests; ++i)
          XConvertSelection(display, selection, XA_STRING, XA_STRING, requestor_, CurrentTime);
      }
    }
    XSync(display, False);
  }

  void Ungrab() {
    XUngrabServer(xvfb_.display());
    XSync(xvfb_.display(), False);
  }

  // Whether what saver `i` draws in changes within `limit`.
  bool Draws(std::size_t i, milliseconds limit) {
    const std::string before = Pixels(drawn_in_[i]);
    return test_support::Eventually([&] { return Pixels(drawn_in_[i]) != before; }, limit);
  }

  ChildProcess& saver(std::size_t i) { return *savers_[i]; }
  const char* name() const { return case_.name; }
  // How SIGTERM ends its saver: the unload and status 0, or, as a hack,
  // the unload and then the end by the signal itself.
  ::testing::AssertionResult EndedBySigterm(const std::optional<int>& status) const {
    return case_.mode == Mode::Hack ? test_support::KilledBy(status, SIGTERM)
                                    : ExitedWith(status, 0);
  }

 private:
  // Side by side, mapped, override-redirect: as xscreensaver gives a hack
  // its window on each monitor.
  Window GivenWindow(int i) {
    Display* display = xvfb_.display();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window =
        XCreateWindow(display, xvfb_.root(), i * 100, 0, 100, 100, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
  }

  std::string Pixels(Window window) {
    Display* display = xvfb_.display();
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return "";
    std::string pixels(image->data, static_cast<std::size_t>(image->bytes_per_line) *
                                        static_cast<std::size_t>(image->height));
    XDestroyImage(image);
    return pixels;
  }

  Case case_;
  Xvfb xvfb_;
  TempDir runtime_;
  std::unique_ptr<OtherClient> holder_;
  Window requestor_ = None;
  std::vector<std::string> selections_;
  std::vector<Window> drawn_in_;
  std::vector<std::unique_ptr<ChildProcess>> savers_;
};

TEST(LongServerGrab, SigtermEndsTheSaverAtOnceAtAnyTimeIntoIt) {
  std::vector<std::unique_ptr<GrabbedServer>> runs;
  for (const Case& c : kCases) runs.push_back(std::make_unique<GrabbedServer>(c));
  for (auto& run : runs) {
    ASSERT_TRUE(test_support::Eventually([&] { return run->Started(); }, 10s)) << run->name();
  }
  // In their loops, painting, with their windows and grabs (or the warning
  // that one is missing) had.
  std::this_thread::sleep_for(1s);
  for (auto& run : runs) run->Grab();
  const auto grabbed = Clock::now();

  for (std::size_t i = 0; i < kSignalAt.size(); ++i) {
    std::this_thread::sleep_until(grabbed + kSignalAt[i]);
    std::vector<Clock::time_point> signalled;
    for (auto& run : runs) {
      EXPECT_FALSE(run->saver(i).WaitForExit(0ms).has_value())
          << run->name() << ": ended before the signal at " << kSignalAt[i].count() << " ms";
      run->saver(i).Signal(SIGTERM);
      signalled.push_back(Clock::now());
    }
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const auto left =
          std::chrono::duration_cast<milliseconds>(signalled[r] + kEndLimit - Clock::now());
      EXPECT_TRUE(runs[r]->EndedBySigterm(runs[r]->saver(i).WaitForExit(std::max(left, 0ms))))
          << runs[r]->name() << ": SIGTERM at " << kSignalAt[i].count()
          << " ms into the grab did not end it within " << kEndLimit.count() << " ms";
    }
  }
  for (auto& run : runs) run->Ungrab();

  // The grab over, the one saver left draws again and ends on the signal.
  for (auto& run : runs) {
    EXPECT_TRUE(run->Draws(kAfter, 1s)) << run->name() << ": does not draw after the grab";
    run->saver(kAfter).Signal(SIGTERM);
    EXPECT_TRUE(run->EndedBySigterm(run->saver(kAfter).WaitForExit(kEndLimit)))
        << run->name() << ": not ended by SIGTERM after the grab";
  }
}

}  // namespace
}  // namespace x11_test
