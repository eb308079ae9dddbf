// What the saver costs the machine while it flies: one wakeup a flight
// tick, five a second, however many outputs it covers (no cover made and
// taken down again at each tick). Counted loosely from the kernel's count
// of the times it slept, as behaviour, not as a benchmark.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "tests/host/wayland/e2e/saver_test.h"

namespace wayland_test {
namespace {

// The times the process has gone to sleep of its own accord so far.
long Sleeps(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(24));
  }
  return -1;
}

class Wakeups : public SaverTest, public ::testing::WithParamInterface<int> {
 protected:
  Wakeups() : SaverTest({GetParam(), 640, 480, 1}) {}
};

TEST_P(Wakeups, AreFiveASecondOverEveryOutput) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows(GetParam()));
  ASSERT_TRUE(WaitForSprite().has_value());
  // Past the start's round trips and the compositor's first configures.
  std::this_thread::sleep_for(500ms);
  const long before = Sleeps(saver->pid());
  std::this_thread::sleep_for(3s);
  const long after = Sleeps(saver->pid());
  ASSERT_GE(before, 0);
  EXPECT_LE(after - before, 3 * 6) << "wakeups in 3 s";
  EXPECT_FALSE(saver->WaitForExit(0ms).has_value());
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Outputs, Wakeups, ::testing::Values(1, 3),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace wayland_test
