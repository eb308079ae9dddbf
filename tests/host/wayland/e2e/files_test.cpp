// What the saver reads and writes on Wayland, seen by strace: its runtime
// directory, opened to check it, and the lock file in it, the one file it
// writes; nothing else.
#include <gmock/gmock.h>

#include "host/wayland/lock_name.h"
#include "tests/host/wayland/e2e/saver_test.h"
#include "tests/support/file_trace.h"

namespace wayland_test {
namespace {

using test_support::FilesUsed;
using test_support::FileUse;
using ::testing::UnorderedElementsAre;

TEST_F(SaverTest, WritesOnlyTheLockFile) {
  if (test_support::kSanitizedBuild) GTEST_SKIP() << "a sanitized build reads files of its own";
  const std::string trace = runtime_.path() + "/strace.txt";
  ChildProcess saver(test_support::UnderStrace(trace, {FLITTERPANE_BINARY, "/S"}), Environment(),
                     runtime_.path() + "/saver.err");
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite(2s).has_value());
  ASSERT_EQ(Type("space"), 0);
  EXPECT_TRUE(ExitedWith(saver.WaitForExit(kMapLimit), 0)) << Stderr();

  const std::string lock = runtime_.path() + "/" + host::wayland::LockName(compositor().socket());
  EXPECT_THAT(FilesUsed(trace),
              UnorderedElementsAre(FileUse{runtime_.path(), false}, FileUse{lock, true}));
}

}  // namespace
}  // namespace wayland_test
