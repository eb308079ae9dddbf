/*
 * Launches the saver against the fixture's display and runtime directory, then waits for its
 * window and sprite by polling the screen.
 */
#include "tests/host/x11/e2e/saver_test.h"

#include <thread>

namespace x11_test {

std::vector<std::string> SaverTest::Environment(std::map<std::string, std::string> changes) const {
  // try_emplace leaves a key the caller already set, so a DISPLAY in `changes` wins over the
  // fixture's own.
  changes.try_emplace("DISPLAY", xvfb_.name());
  changes.try_emplace("XDG_RUNTIME_DIR", runtime_.path());
  // The saver's X11 host, even when the tests run in a Wayland session.
  changes.try_emplace("WAYLAND_DISPLAY", "");
  changes.try_emplace("WAYLAND_SOCKET", "");
  return EnvironmentWith(changes);
}

std::unique_ptr<ChildProcess> SaverTest::StartSaver(const std::vector<std::string>& args,
                                                    const std::string& name) {
  std::vector<std::string> argv{FLITTERPANE_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  // Stderr builds the same path, so it must be given the same name.
  return std::make_unique<ChildProcess>(argv, Environment(), runtime_.path() + "/" + name + ".err");
}

std::string SaverTest::Stderr(const std::string& name) const {
  return test_support::FileText(runtime_.path() + "/" + name + ".err");
}

Window SaverTest::WaitForWindow() {
  const Window window = xvfb_.WaitForMap(kMapLimit);
  EXPECT_NE(window, None) << "no window was mapped";
  return window;
}

std::optional<SpriteSeen> SaverTest::WaitForSprite(milliseconds limit) {
  std::optional<SpriteSeen> seen;
  // The predicate stores each attempt in `seen`, so the sprite that ended the wait is returned
  // without another capture.
  Eventually([&] { return (seen = SpriteNow()).has_value(); }, limit);
  return seen;
}

}  // namespace x11_test
