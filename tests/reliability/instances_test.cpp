// Many copies at once, and a copy that dies hard: exactly one saver runs, and
// the lock never outlives its holder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/x11/saver_test.h"

namespace x11_test {
namespace {

TEST_F(SaverTest, TwentyCopiesAtOnceGiveExactlyOneWindow) {
  std::vector<std::unique_ptr<ChildProcess>> copies;
  for (int i = 0; i < 20; ++i) copies.push_back(StartSaver({"/S"}, "copy" + std::to_string(i)));
  ASSERT_NE(WaitForWindow(), None);

  // Nineteen end on their own; how soon depends on the machine, not on them.
  const auto ended_so_far = [&] {
    int n = 0;
    for (auto& copy : copies) n += copy->WaitForExit(0ms).has_value() ? 1 : 0;
    return n;
  };
  Eventually([&] { return ended_so_far() >= 19; }, kMapLimit);
  std::unique_ptr<ChildProcess> running;
  int ended = 0;
  for (auto& copy : copies) {
    const auto status = copy->WaitForExit(0ms);
    if (!status) {
      EXPECT_EQ(running, nullptr) << "two copies still run";
      running = std::move(copy);
    } else if (ExitedWith(status, 0)) {
      ++ended;
    }
  }
  EXPECT_EQ(ended, 19);
  EXPECT_FALSE(xvfb_.AnyWindowMapped());
  ASSERT_NE(running, nullptr);

  // The lock file is the user's alone, in a directory only the user can write.
  struct stat lock {};
  ASSERT_EQ(stat((runtime_.path() + "/flitterpane.lock").c_str(), &lock), 0);
  EXPECT_EQ(lock.st_mode & 07777, 0600u);
  EXPECT_EQ(lock.st_uid, geteuid());
  struct stat dir {};
  ASSERT_EQ(stat(runtime_.path().c_str(), &dir), 0);
  EXPECT_EQ(dir.st_mode & 0022, 0u);

  // Killed so that nothing of it can clean up: the next copy runs all the same.
  running->Signal(SIGKILL);
  EXPECT_TRUE(running->WaitForExit(kEndLimit).has_value());
  auto next = StartSaver({"/S"}, "next");
  EXPECT_NE(xvfb_.WaitForMap(kMapLimit), None);
}

}  // namespace
}  // namespace x11_test
