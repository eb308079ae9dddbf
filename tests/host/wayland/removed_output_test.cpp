// An output unplugged while the saver runs: the compositor takes its global
// away, the saver drops the cover it had there and runs on, covering the
// outputs that are left. No headless compositor here unplugs an output, so
// the saver's host runs on a compositor in the test's own process.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/wayland/wayland_platform.h"
#include "tests/host/wayland/test_compositor.h"

namespace wayland_test {
namespace {

using namespace std::chrono_literals;

class Sink : public host::EventSink {
 public:
  void Deliver(const host::Event& event) override {
    closed_ |= event.kind == host::Event::Kind::Close;
  }
  bool closed() const { return closed_; }

 private:
  bool closed_ = false;
};

struct Unplug {
  const char* name;
  int outputs;
  int removed;
  std::vector<int> before, after;  // the toplevels' outputs: the window's first
};

void PrintTo(const Unplug& u, std::ostream* os) { *os << u.name; }

class RemovedOutput : public ::testing::TestWithParam<Unplug> {
 protected:
  // Pumps the saver's events until `done` holds, for at most a second.
  template <typename Condition>
  bool PumpUntil(Condition done) {
    for (int i = 0; i < 200; ++i) {
      platform_.PumpWaiting(sink_);
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  TestCompositor compositor_{GetParam().outputs, 640, 480};
  host::wayland::WaylandPlatform platform_{host::posix::SignalWatch(), compositor_.Connect(), "/S",
                                           false};
  Sink sink_;
};

TEST_P(RemovedOutput, LosesItsCoverAndTheSaverRunsOn) {
  const host::WindowRecord form{"Form1", "Flitterpane", 0xC0C0C0, 0, 2, false, false, false, 0, 0,
                                0,       9600,          7200};
  platform_.CreateWindow(form, {});
  platform_.ShowWindow();
  ASSERT_TRUE(PumpUntil([&] { return compositor_.Toplevels() == GetParam().before; }))
      << ::testing::PrintToString(compositor_.Toplevels());
  compositor_.RemoveOutput(GetParam().removed);
  EXPECT_TRUE(PumpUntil([&] { return compositor_.Toplevels() == GetParam().after; }))
      << ::testing::PrintToString(compositor_.Toplevels());
  // And none made again for the output that went, nor the window closed.
  for (int i = 0; i < 20; ++i) {
    platform_.PumpWaiting(sink_);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(compositor_.Toplevels(), GetParam().after);
  EXPECT_FALSE(sink_.closed());
  platform_.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Outputs, RemovedOutput,
                         ::testing::Values(Unplug{"TheOtherOfTwo", 2, 1, {0, 1}, {0}},
                                           Unplug{"TheMiddleOfThree", 3, 1, {0, 1, 2}, {0, 2}},
                                           Unplug{"TheLastOfThree", 3, 2, {0, 1, 2}, {0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wayland_test
