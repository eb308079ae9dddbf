// The fixture of the tests that run the real saver: a private Xvfb, a private
// runtime directory that also keeps the saver's stderr, and the saver started
// with DISPLAY and XDG_RUNTIME_DIR pointing at them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/x11/e2e/screen.h"
#include "tests/host/x11/e2e/xvfb.h"
#include "tests/support/child_process.h"
#include "tests/support/waiting.h"

namespace x11_test {

using namespace std::chrono_literals;
using test_support::Eventually;
using test_support::ExitedWith;
using test_support::KilledBy;

// Generous limits: they only bound how long a failing test waits.
inline constexpr milliseconds kMapLimit = 10s;
inline constexpr milliseconds kEndLimit = 3s;

class SaverTest : public ::testing::Test {
 protected:
  explicit SaverTest(int width = 640, int height = 480) : xvfb_(width, height) {}
  // On another X server (see Xvfb).
  SaverTest(std::vector<std::string> server, const std::map<std::string, std::string>& environment)
      : xvfb_(std::move(server), environment) {}

  std::vector<std::string> Environment(std::map<std::string, std::string> changes = {}) const;
  // The saver with these arguments; its stderr is kept under `name`.
  std::unique_ptr<ChildProcess> StartSaver(const std::vector<std::string>& args,
                                           const std::string& name = "saver");
  std::string Stderr(const std::string& name = "saver") const;
  int Tool(const std::vector<std::string>& argv) const { return RunTool(argv, Environment()); }
  // The saver's window, once mapped; fails the test without one.
  Window WaitForWindow();
  // The butterfly, once it is on the screen within `limit`.
  std::optional<SpriteSeen> WaitForSprite(milliseconds limit = 1s);
  std::optional<SpriteSeen> SpriteNow() { return frames_.Find(Capture(xvfb_.display())); }

  Xvfb xvfb_;
  TempDir runtime_;
  Frames frames_;
};

template <typename Param>
class SaverTestWithParam : public SaverTest, public ::testing::WithParamInterface<Param> {
 protected:
  using SaverTest::SaverTest;
};

}  // namespace x11_test
