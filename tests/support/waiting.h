// Waiting in a test: for a condition, for a process's way out, and for the
// sprite to bounce.
// GoogleTest comes first: an including file may bring Xlib after it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace test_support {

// A wait status that is an exit with `code`.
::testing::AssertionResult ExitedWith(const std::optional<int>& status, int code);
// A wait status that is the end by `signal`.
::testing::AssertionResult KilledBy(const std::optional<int>& status, int signal);

// Polls `done` every 20 ms until it holds or `limit` has passed.
template <typename Condition>
bool Eventually(Condition done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The sprite watched on screen (`sprite_now` looks once: an optional place
// with a y) until it has turned upward, as it does off the bottom edge, or
// `limit` has passed.
struct Descent {
  int deepest = 0;  // the lowest top edge seen, pixels
  bool turned = false;
};
template <typename Look>
Descent WatchUntilItTurnsUp(Look sprite_now, std::chrono::milliseconds limit) {
  Descent descent;
  Eventually(
      [&] {
        const auto seen = sprite_now();
        if (!seen) return false;
        if (seen->y < descent.deepest) descent.turned = true;
        descent.deepest = std::max(descent.deepest, seen->y);
        return descent.turned;
      },
      limit);
  return descent;
}

}  // namespace test_support
