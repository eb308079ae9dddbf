// The fixture of the tests that run the real saver on a headless compositor:
// the saver started with WAYLAND_DISPLAY naming that compositor's socket and
// a private runtime directory of its own (so tests never share the instance
// lock). A case that holds on every compositor is one table, instantiated
// for each kind it can be checked on.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tests/host/wayland/e2e/compositor.h"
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

// The sway cases run twice: on the layer shell, and with
// FLITTERPANE_WAYLAND_SHELL=xdg in the tests' environment (which the saver
// inherits) on the xdg fallback, as weston and mutter have it.
inline bool OnLayerShell(Kind kind) {
  const char* shell = std::getenv("FLITTERPANE_WAYLAND_SHELL");
  return kind == Kind::kSway && (shell == nullptr || std::string_view(shell) != "xdg");
}

// How often `part` stands in `text` (lines of a protocol log, sway's tree).
inline std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Generous limits: they only bound how long a failing test waits.
inline constexpr milliseconds kMapLimit = 10s;
inline constexpr milliseconds kEndLimit = 3s;

class SaverTest : public ::testing::Test {
 protected:
  explicit SaverTest(Kind kind = Kind::kSway, CompositorOptions options = {})
      : compositor_(Compositor::Start(kind, options)) {}
  explicit SaverTest(CompositorOptions options) : SaverTest(Kind::kSway, options) {}

  Compositor& compositor() const { return *compositor_; }
  // The compositor, for a case that only sway can show.
  Sway& sway() const { return dynamic_cast<Sway&>(*compositor_); }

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
  // Until the compositor has mapped `count` saver windows in all, or, where
  // it does not tell, until the first is seen covering the screen; fails the
  // test otherwise.
  bool WaitForWindows(int count = 1);
  // The butterfly, once it is on the screen within `limit`.
  std::optional<SpriteSeen> WaitForSprite(milliseconds limit = 1s);
  std::optional<SpriteSeen> SpriteNow() { return frames_.Find(compositor_->Capture()); }

  std::unique_ptr<Compositor> compositor_;
  TempDir runtime_;
  Frames frames_;
};

template <typename Param>
class SaverTestWithParam : public SaverTest, public ::testing::WithParamInterface<Param> {};

// A case on each compositor of a table.
class OnEachCompositor : public SaverTest, public ::testing::WithParamInterface<Kind> {
 protected:
  OnEachCompositor() : SaverTest(GetParam()) {}
};

// A table of cases, on each compositor of a table.
template <typename Param>
class CasesOnEachCompositor : public SaverTest,
                              public ::testing::WithParamInterface<std::tuple<Kind, Param>> {
 protected:
  CasesOnEachCompositor() : SaverTest(std::get<0>(this->GetParam())) {}
  const Param& Case() const { return std::get<1>(this->GetParam()); }
};

// The compositors, by what a test can do there: weston gives a test no
// input and closes no client's window.
inline const std::vector<Kind> kEveryCompositor{Kind::kSway, Kind::kWeston, Kind::kMutter};
inline const std::vector<Kind> kWithInput{Kind::kSway, Kind::kMutter};
inline const std::vector<Kind> kWithClose{Kind::kSway, Kind::kMutter};

void PrintTo(Kind kind, std::ostream* os);

// Test names: the compositor's, then the case's in letters and digits.
std::string CompositorName(const ::testing::TestParamInfo<Kind>& info);
std::string CaseName(Kind kind, const std::string& printed);
template <typename Param>
std::string CaseName(const ::testing::TestParamInfo<std::tuple<Kind, Param>>& info) {
  return CaseName(std::get<0>(info.param), ::testing::PrintToString(std::get<1>(info.param)));
}

}  // namespace wayland_test
