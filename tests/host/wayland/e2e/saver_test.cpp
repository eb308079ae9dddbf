/*
 * Starts the saver as a child process and watches it through the compositor. Environment supplies
 * the settings of each child, StartSaver sends stderr to a file in the test's runtime directory,
 * and Stderr reads that file back, so both need the same name. WaitForWindows falls back on
 * WaitForSprite where the compositor gives no window count.
 */
#include "tests/host/wayland/e2e/saver_test.h"

#include <cctype>

namespace wayland_test {

void PrintTo(Kind kind, std::ostream* os) { *os << NameOf(kind); }

std::string CompositorName(const ::testing::TestParamInfo<Kind>& info) {
  return NameOf(info.param);
}

std::string CaseName(Kind kind, const std::string& printed) {
  std::string words;
  for (const char c : printed) {
    // The cast matters: isalnum is undefined for a negative char. Each run of other characters
    // becomes one underscore, so "a, b!" ends as "a_b".
    if (std::isalnum(static_cast<unsigned char>(c))) {
      words += c;
    } else if (!words.empty() && words.back() != '_') {
      words += '_';
    }
  }
  if (!words.empty() && words.back() == '_') words.pop_back();
  return std::string(NameOf(kind)) + "_" + (words.empty() ? "None" : words);
}

std::vector<std::string> SaverTest::Environment(std::map<std::string, std::string> changes) const {
  // try_emplace leaves an entry already in `changes` alone, so a test can pass its own
  // XDG_RUNTIME_DIR.
  changes.try_emplace("XDG_RUNTIME_DIR", runtime_.path());
  changes.try_emplace("FLITTERPANE_HOST", "");
  return compositor_->ClientEnvironment(changes);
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
  // True for an absent count, not for a count of zero, so the dereference further down has a
  // value.
  if (!compositor_->WindowsMapped("flitterpane")) {
    const bool seen = WaitForSprite(kMapLimit).has_value();
    EXPECT_TRUE(seen) << "no saver seen covering the screen";
    return seen;
  }
  const bool mapped =
      Eventually([&] { return compositor_->WindowsMapped("flitterpane") >= count; }, kMapLimit);
  EXPECT_TRUE(mapped) << "the compositor mapped " << *compositor_->WindowsMapped("flitterpane")
                      << " of " << count << " saver windows";
  return mapped;
}

std::optional<SpriteSeen> SaverTest::WaitForSprite(milliseconds limit) {
  std::optional<SpriteSeen> seen;
  // Each poll overwrites `seen`, so it is empty if the limit passes without a sighting.
  Eventually([&] { return (seen = SpriteNow()).has_value(); }, limit);
  return seen;
}

}  // namespace wayland_test
