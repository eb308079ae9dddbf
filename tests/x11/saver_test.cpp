/*
 * Runs the saver as a child process against the test's own X server and reads back how it ended,
 * what it wrote and what it shows. The environment points it at that server and a temporary
 * runtime directory, where its error output is kept too. The waits are bounded, so a saver that
 * hangs fails a test instead of blocking it.
 */
#include "tests/x11/saver_test.h"

#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace x11_test {

::testing::AssertionResult ExitedWith(const std::optional<int>& status, int code) {
  if (!status) return ::testing::AssertionFailure() << "still running";
  // This comes before WEXITSTATUS, which has a meaning only for a normal exit.
  if (WIFSIGNALED(*status))
    return ::testing::AssertionFailure() << "killed by signal " << WTERMSIG(*status);
  if (WEXITSTATUS(*status) != code)
    return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status);
  return ::testing::AssertionSuccess();
}

std::vector<std::string> SaverTest::Environment(std::map<std::string, std::string> changes) const {
  // try_emplace leaves an entry the caller has set, so these are only defaults.
  changes.try_emplace("DISPLAY", xvfb_.name());
  changes.try_emplace("XDG_RUNTIME_DIR", runtime_.path());
  return EnvironmentWith(changes);
}

std::unique_ptr<ChildProcess> SaverTest::StartSaver(const std::vector<std::string>& args,
                                                    const std::string& name) {
  std::vector<std::string> argv{FLITTERPANE_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<ChildProcess>(argv, Environment(), runtime_.path() + "/" + name + ".err");
}

std::string SaverTest::Stderr(const std::string& name) const {
  std::ifstream file(runtime_.path() + "/" + name + ".err");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

Window SaverTest::WaitForWindow() {
  const Window window = xvfb_.WaitForMap(kMapLimit);
  EXPECT_NE(window, None) << "no window was mapped";
  return window;
}

std::optional<SpriteSeen> SaverTest::WaitForSprite(milliseconds limit) {
  std::optional<SpriteSeen> seen;
  Eventually([&] { return (seen = SpriteNow()).has_value(); }, limit);
  return seen;
}

}  // namespace x11_test
