// A runtime directory the instance lock cannot use: none, or one that is not
// the user's own and private. The saver runs all the same, without its lock
// (a second copy is less harm than none), and writes nothing there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/host/wayland/e2e/saver_test.h"

namespace wayland_test {
namespace {

struct Unfit {
  const char* name;
  const char* path;  // under the test's own directory; "" unset, "relative/..." as it stands
  int mode = 0;      // of a directory made there; 0: none made
  bool file = false;
  bool nobodys = false;  // the directory given to another user
};

void PrintTo(const Unfit& u, std::ostream* os) { *os << u.name; }

class RuntimeDirUnfitForTheLock : public SaverTestWithParam<Unfit> {
 protected:
  std::string Made() {
    const Unfit& unfit = GetParam();
    if (*unfit.path == '\0' || std::string_view(unfit.path).starts_with("relative"))
      return unfit.path;
    const std::string path = scratch_.path() + "/" + unfit.path;
    if (unfit.file) std::ofstream(path) << "not a directory\n";
    if (unfit.mode != 0) {
      EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
      EXPECT_EQ(chmod(path.c_str(), static_cast<mode_t>(unfit.mode)), 0);
    }
    if (unfit.nobodys) {
      EXPECT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
    return path;
  }

  TempDir scratch_;
};

TEST_P(RuntimeDirUnfitForTheLock, RunsAllTheSameAndWritesNothingThere) {
  if (GetParam().nobodys && geteuid() != 0) GTEST_SKIP() << "needs root to give a directory away";
  const std::string dir = Made();
  auto saver = std::make_unique<ChildProcess>(std::vector<std::string>{FLITTERPANE_BINARY, "/S"},
                                              Environment({{"XDG_RUNTIME_DIR", dir}}),
                                              runtime_.path() + "/saver.err");
  ASSERT_TRUE(WaitForWindows());
  EXPECT_TRUE(WaitForSprite().has_value());
  EXPECT_FALSE(saver->WaitForExit(0ms).has_value());
  saver->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
  std::error_code ignored;
  if (std::filesystem::is_directory(dir, ignored)) {
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "a file written in " << dir;
  }
}

INSTANTIATE_TEST_SUITE_P(Environment, RuntimeDirUnfitForTheLock,
                         ::testing::Values(Unfit{"Unset", ""}, Unfit{"Relative", "relative/run"},
                                           Unfit{"Missing", "missing"},
                                           Unfit{"AFile", "file", 0, true},
                                           Unfit{"WritableByAll", "open", 0777},
                                           Unfit{"StickyLikeTmp", "tmp", 01777},
                                           Unfit{"WritableByTheGroup", "group", 0770},
                                           Unfit{"AnotherUsers", "nobodys", 0700, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wayland_test
