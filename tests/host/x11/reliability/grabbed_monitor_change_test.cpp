// The monitors changed by the client that holds a server grab: the saver
// hears of the change at once (events still reach it), but the server
// answers nothing it asks until the grab ends. A signal must still end it
// at once meanwhile.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <signal.h>

#include <ostream>
#include <thread>

#include "tests/host/x11/e2e/saver_test.h"

namespace x11_test {
namespace {

// Well after the tick that reads the new layout.
constexpr milliseconds kSignalAt = 2s;
constexpr milliseconds kSignalEndLimit = 300ms;

struct Change {
  const char* name;
  void (*make)(Display*);
};

void PrintTo(const Change& change, std::ostream* os) { *os << change.name; }

// As `xrandr --setmonitor LEFT 320/100x240/75+0+0 none`: a RandR 1.5
// monitor, and ScreenChangeNotify.
void AddMonitor(Display* display) {
  XRRMonitorInfo monitor{};
  monitor.name = XInternAtom(display, "LEFT", False);
  monitor.width = 320;
  monitor.height = 240;
  monitor.mwidth = 100;
  monitor.mheight = 75;
  XRRSetMonitor(display, DefaultRootWindow(display), &monitor);
}

// As `xrandr --fb 640x240`, which turns the output's CRTC off first, since
// its mode no longer fits: the root's ConfigureNotify too.
void ShrinkTheScreen(Display* display) {
  const Window root = DefaultRootWindow(display);
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  ASSERT_NE(resources, nullptr);
  ASSERT_GT(resources->ncrtc, 0);
  XRRSetCrtcConfig(display, resources, resources->crtcs[0], CurrentTime, 0, 0, None, RR_Rotate_0,
                   nullptr, 0);
  XRRFreeScreenResources(resources);
  XRRSetScreenSize(display, root, 640, 240, 200, 75);
}

class MonitorsChangedInAGrab : public SaverTestWithParam<Change> {};

TEST_P(MonitorsChangedInAGrab, SigtermStillEndsTheSaverAtOnce) {
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  ASSERT_TRUE(WaitForSprite().has_value());
  Display* display = xvfb_.display();
  XGrabServer(display);
  GetParam().make(display);
  XSync(display, False);
  std::this_thread::sleep_for(kSignalAt);
  EXPECT_FALSE(saver->WaitForExit(0ms).has_value()) << "ended before the signal";
  saver->Signal(SIGTERM);
  const auto status = saver->WaitForExit(kSignalEndLimit);
  XUngrabServer(display);
  XSync(display, False);
  EXPECT_TRUE(ExitedWith(status, 0))
      << "SIGTERM did not end it within " << kSignalEndLimit.count() << " ms";
  // Not ended by the signal in time: once the grab is over.
  if (!status) saver->WaitForExit(kEndLimit);
}

INSTANTIATE_TEST_SUITE_P(Changes, MonitorsChangedInAGrab,
                         ::testing::Values(Change{"MonitorAdded", AddMonitor},
                                           Change{"ScreenShrunk", ShrinkTheScreen}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace x11_test
