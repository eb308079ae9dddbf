// The fixture of the tests that run the real saver on a headless sway: the
// saver started with WAYLAND_DISPLAY naming that sway's socket and a private
// runtime directory of its own (so tests never share the instance lock).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/host/wayland/e2e/sway.h"
#include "tests/support/child_process.h"
#include "tests/support/sprite_finder.h"
#include "tests/support/waiting.h"

namespace wayland_test {

using namespace std::chrono_literals;
using test_support::Eventually;
using test_support::ExitedWith;
using test_support::Frames;
using test_support::kGrey;
using test_support::SpriteSeen;

// Generous limits: they only bound how long a failing test waits.
inline constexpr milliseconds kMapLimit = 10s;
inline constexpr milliseconds kEndLimit = 3s;

class SaverTest : public ::testing::Test {
 protected:
  explicit SaverTest(SwayOptions options = {}) : sway_(options) {}

  std::vector<std::string> Environment(std::map<std::string, std::string> changes = {}) const;
  // The saver with these arguments; its stderr is kept under `name`.
  std::unique_ptr<ChildProcess> StartSaver(const std::vector<std::string>& args,
                                           const std::string& name = "saver");
  std::string Stderr(const std::string& name = "saver") const;
  int Tool(const std::vector<std::string>& argv) const {
    return test_support::RunTool(argv, Environment());
  }
  // Types one key on a virtual keyboard of its own (wtype).
  int Type(const std::string& key) const { return Tool({"wtype", "-k", key}); }
  // Until sway has mapped `count` saver windows in all; fails the test
  // otherwise.
  bool WaitForWindows(int count = 1);
  // The butterfly, once it is on the screen within `limit`.
  std::optional<SpriteSeen> WaitForSprite(milliseconds limit = 1s);
  std::optional<SpriteSeen> SpriteNow() { return frames_.Find(sway_.Capture()); }

  Sway sway_;
  TempDir runtime_;
  Frames frames_;
};

template <typename Param>
class SaverTestWithParam : public SaverTest, public ::testing::WithParamInterface<Param> {};

}  // namespace wayland_test
