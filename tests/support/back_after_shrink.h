// The butterfly left far below the bottom edge of a screen that shrank while
// it flew down from its start, and the flight ticks it takes to come back.
// GoogleTest comes first: an including file may bring Xlib after it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "tests/support/sprite_finder.h"
#include "tests/support/waiting.h"

namespace test_support {

// At 96 dpi and scale 1 a pixel is 15 twips; the sprite starts at 2700, 1530
// twips and flies 50 across and 100 down a tick. Across it stays far from
// both edges of a 640 pixel wide screen for the few seconds of a test, so
// where it stands across tells the flight tick it stands at, and with it
// where it stands down, in twips.
inline int FlightTickAcross(const SpriteSeen& seen) {
  return static_cast<int>(std::lround((seen.x * 15 - 2700) / 50.0));
}

// Catches the butterfly right after a flight tick, so that `shrink` (to this
// height in pixels, the width kept at 640) lands well before the next one,
// and expects it wholly inside the new screen within (distance / step + 2)
// ticks, as the position across counts them. `sprite_now` looks once.
template <typename Look, typename Shrink>
void ExpectBackFromBelowAShrunkScreen(Look sprite_now, Shrink shrink, int height) {
  using namespace std::chrono_literals;
  std::optional<SpriteSeen> first, before;
  ASSERT_TRUE(Eventually([&] { return (first = sprite_now()).has_value(); }, 1s));
  ASSERT_TRUE(Eventually([&] { return (before = sprite_now()) && before->y != first->y; }, 1s));
  ASSERT_TRUE(shrink(height));

  // Beyond the new bottom limit (height - 50 pixels) by more than one step
  // of 100 twips: a step that turned on the position alone would keep it
  // there.
  const int beyond = 1530 + 100 * FlightTickAcross(*before) - (height - 50) * 15;
  ASSERT_GT(beyond, 300) << "the butterfly was not far enough down";
  // The frames' lowest rows are transparent, so the butterfly is seen before
  // the whole sprite is inside.
  std::optional<SpriteSeen> inside;
  ASSERT_TRUE(Eventually(
      [&] { return (inside = sprite_now()).has_value() && inside->y + 50 <= height; }, 5s))
      << "the butterfly did not come back";
  EXPECT_LE(FlightTickAcross(*inside) - FlightTickAcross(*before), (beyond + 99) / 100 + 2)
      << "back at " << inside->x << ", " << inside->y << " from " << before->x << ", " << before->y;
}

}  // namespace test_support
