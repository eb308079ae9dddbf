// The butterfly as the compositor shows it: a frame drawn unscaled over grey,
// flying 50 twips across and 100 down per flight tick, at scale 1 and 2.
#include <chrono>
#include <cmath>
#include <set>

#include "tests/host/wayland/e2e/saver_test.h"

namespace wayland_test {
namespace {

using Clock = std::chrono::steady_clock;

// The flight tick a place on the screen belongs to: the sprite starts at
// 2700, 1530 twips and moves 50, 100 a tick (no edge within these tests'
// few seconds); the host rounds twips to the nearest output pixel.
std::optional<int> TickOf(const SpriteSeen& seen, double twips_per_pixel) {
  for (int tick = 0; tick < 200; ++tick) {
    if (seen.x == std::lround((2700 + 50.0 * tick) / twips_per_pixel) &&
        seen.y == std::lround((1530 + 100.0 * tick) / twips_per_pixel))
      return tick;
  }
  return std::nullopt;
}

struct Flight {
  const char* name;
  Kind kind;
  int scale;
  double twips_per_pixel;
};

void PrintTo(const Flight& flight, std::ostream* os) { *os << flight.name; }

class Butterfly : public SaverTest, public ::testing::WithParamInterface<Flight> {
 protected:
  // Twice the pixels at scale 2, so the flight has as far to go.
  Butterfly() : SaverTest(GetParam().kind, {1, 640, 480, GetParam().scale}) {}
};

TEST_P(Butterfly, AppearsAsAFrameOverGreyAndFliesTheModelPath) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  // The first wing-beat tick comes 200 ms after the start.
  const auto first = WaitForSprite(1s);
  ASSERT_TRUE(first.has_value()) << "no butterfly within a second of the map";
  const auto first_tick = TickOf(*first, GetParam().twips_per_pixel);
  ASSERT_TRUE(first_tick.has_value()) << "at " << first->x << ", " << first->y;

  const auto since = Clock::now();
  std::set<int> frames_seen{first->frame};
  std::optional<SpriteSeen> last;
  Eventually(
      [&] {
        if ((last = SpriteNow())) frames_seen.insert(last->frame);
        return Clock::now() - since > 1200ms;
      },
      5s);
  const auto elapsed = Clock::now() - since;
  ASSERT_TRUE(last.has_value());
  const auto last_tick = TickOf(*last, GetParam().twips_per_pixel);
  ASSERT_TRUE(last_tick.has_value()) << "at " << last->x << ", " << last->y;
  // Right and down, along the path; no more ticks than the time allows (a
  // late tick is coalesced, never made up for).
  EXPECT_GT(*last_tick, *first_tick);
  EXPECT_LE(*last_tick - *first_tick, elapsed / 200ms + 2);
  // The wings beat: several of the five pictures within a beat.
  EXPECT_GE(frames_seen.size(), 3U);
  EXPECT_EQ(Stderr(), "");
}

// mutter's virtual monitors have no scale of their own.
INSTANTIATE_TEST_SUITE_P(Scale, Butterfly,
                         ::testing::Values(Flight{"SwayOne", Kind::kSway, 1, 15},
                                           Flight{"SwayTwo", Kind::kSway, 2, 7.5},
                                           Flight{"WestonOne", Kind::kWeston, 1, 15},
                                           Flight{"WestonTwo", Kind::kWeston, 2, 7.5},
                                           Flight{"MutterOne", Kind::kMutter, 1, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wayland_test
