#include "tests/host/wayland/e2e/saver_test.h"

namespace wayland_test {

std::vector<std::string> SaverTest::Environment(std::map<std::string, std::string> changes) const {
  changes.try_emplace("XDG_RUNTIME_DIR", runtime_.path());
  changes.try_emplace("FLITTERPANE_HOST", "");
  return sway_.ClientEnvironment(changes);
}

std::unique_ptr<ChildProcess> SaverTest::StartSaver(const std::vector<std::string>& args,
                                                    const std::string& name) {
  std::vector<std::string> argv{FLITTERPANE_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<ChildProcess>(argv, Environment(), runtime_.path() + "/" + name + ".err");
}

std::string SaverTest::Stderr(const std::string& name) const {
  return test_support::FileText(runtime_.path() + "/" + name + ".err");
}

bool SaverTest::WaitForWindows(int count) {
  const bool mapped =
      Eventually([&] { return sway_.WindowsMapped("flitterpane") >= count; }, kMapLimit);
  EXPECT_TRUE(mapped) << "sway mapped " << sway_.WindowsMapped("flitterpane") << " of " << count
                      << " saver windows";
  return mapped;
}

std::optional<SpriteSeen> SaverTest::WaitForSprite(milliseconds limit) {
  std::optional<SpriteSeen> seen;
  Eventually([&] { return (seen = SpriteNow()).has_value(); }, limit);
  return seen;
}

}  // namespace wayland_test
