// The butterfly as the screen shows it: a frame drawn unscaled over grey, up
// within a tick of the start, flying 50 twips across and 100 down or up per
// flight tick and turning where the flight says, at any dpi, and drawn again
// where it stands when the server has lost it.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <set>

#include "tests/host/x11/e2e/other_client.h"
#include "tests/host/x11/e2e/saver_test.h"

namespace x11_test {
namespace {

using Clock = std::chrono::steady_clock;

struct Flight {
  const char* name;
  const char* resources;  // for xrdb, or nullptr
  double dpi;
};

void PrintTo(const Flight& flight, std::ostream* os) { *os << flight.name; }

// A screen low enough for the flight to turn at its bottom edge within a few
// seconds, at every dpi of the table.
constexpr int kWidth = 320;
constexpr int kHeight = 220;

// Where the sprite stands after each flight tick, in pixels: the flight's
// own rule in 32-bit floats, with twips per pixel 1440 / dpi, the screen in
// twips, the frame's size (50 pixels, in twips) and the start place 2700,
// 1530; the host rounds twips to the nearest pixel. No turn comes on the
// first tick here, so whether the sprite still has its design size then does
// not matter.
std::vector<std::pair<int, int>> ModelPath(double dpi, int ticks) {
  const auto twips_per_pixel = static_cast<float>(1440.0 / dpi);
  const float width_limit = static_cast<float>(kWidth) * twips_per_pixel - 50 * twips_per_pixel;
  const float height_limit = static_cast<float>(kHeight) * twips_per_pixel - 50 * twips_per_pixel;
  float left = 2700, top = 1530, step_x = 50, step_y = 100;
  std::vector<std::pair<int, int>> path;
  for (int tick = 0; tick <= ticks; ++tick) {
    if (tick > 0) {
      left += step_x;
      top += step_y;
      if ((left < 0 && step_x < 0) || (width_limit < left && step_x > 0)) step_x = -step_x;
      if ((top < 0 && step_y < 0) || (height_limit < top && step_y > 0)) step_y = -step_y;
    }
    path.emplace_back(static_cast<int>(std::lround(left / twips_per_pixel)),
                      static_cast<int>(std::lround(top / twips_per_pixel)));
  }
  return path;
}

// The first tick at or after `from` whose place is where the sprite is seen.
std::optional<int> TickOf(const std::vector<std::pair<int, int>>& path, const SpriteSeen& seen,
                          int from = 0) {
  for (int tick = from; tick < static_cast<int>(path.size()); ++tick) {
    if (path[static_cast<std::size_t>(tick)] == std::pair{seen.x, seen.y}) return tick;
  }
  return std::nullopt;
}

// The first tick on which the model's path turns at the bottom edge.
int FirstTurn(const std::vector<std::pair<int, int>>& path) {
  int tick = 1;
  while (tick + 1 < static_cast<int>(path.size()) &&
         path[static_cast<std::size_t>(tick + 1)].second >
             path[static_cast<std::size_t>(tick)].second)
    ++tick;
  return tick;
}

class Butterfly : public SaverTestWithParam<Flight> {
 protected:
  Butterfly() : SaverTestWithParam(kWidth, kHeight) {}
  void SetUp() override {
    if (const char* resources = GetParam().resources) {
      const std::string file = runtime_.path() + "/resources";
      std::ofstream(file) << resources;
      ASSERT_EQ(Tool({"xrdb", "-merge", file}), 0);
    }
  }
};

TEST_P(Butterfly, AppearsAsAFrameOverGreyAndFliesTheModelPath) {
  const auto path = ModelPath(GetParam().dpi, 60);
  const int turn = FirstTurn(path);
  ASSERT_LT(turn, 14) << "the table's screen is too tall for this dpi";

  const auto started = Clock::now();
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  // The timers start with the window, so the first wing-beat tick shows the
  // butterfly one interval after the start, together with the first flight
  // tick. The margin is for the start itself (about 15 ms here) and this
  // test's polling, not for a tick late by a part of the interval.
  const auto first = WaitForSprite(1s);
  const auto first_seen = Clock::now();
  ASSERT_TRUE(first.has_value()) << "no butterfly within a second of the map";
  EXPECT_LE(first_seen - started, 200ms + 80ms) << "the first butterfly came late";
  const auto first_tick = TickOf(path, *first);
  ASSERT_TRUE(first_tick.has_value()) << "at " << first->x << ", " << first->y;
  EXPECT_LE(*first_tick, 1);

  // Every place seen lies on the path, in its order, past the first turn.
  std::set<int> frames_seen{first->frame};
  int tick = *first_tick;
  bool off_path = false;
  Eventually(
      [&] {
        if (const auto seen = SpriteNow()) {
          frames_seen.insert(seen->frame);
          const auto next = TickOf(path, *seen, tick);
          off_path = !next.has_value();
          EXPECT_FALSE(off_path) << "off the path at " << seen->x << ", " << seen->y
                                 << " after tick " << tick;
          if (next) tick = *next;
        }
        return tick > turn || off_path;
      },
      5s);
  const auto elapsed = Clock::now() - first_seen;
  EXPECT_GT(tick, turn) << "never seen past the turn at tick " << turn;
  // No more ticks than the time allows: a late tick is coalesced, never made
  // up for.
  EXPECT_LE(tick - *first_tick, elapsed / 200ms + 2);
  // The wings beat: several of the five pictures within a beat.
  EXPECT_GE(frames_seen.size(), 3U);
}

// Covering part of the butterfly and taking the cover away makes the server
// fill that part with grey and send an Expose. Right after a flight tick the
// repaint is the only drawing that can bring the butterfly back before the
// next one, so it must stand complete where it stood; a tick that still came
// in between only makes the test try again.
TEST_P(Butterfly, IsRepaintedWhereItStandsAfterAnExpose) {
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  auto seen = WaitForSprite(1s);
  ASSERT_TRUE(seen.has_value());
  bool in_place = false;
  for (int attempt = 0; attempt < 5 && !in_place; ++attempt) {
    std::optional<SpriteSeen> before;
    ASSERT_TRUE(Eventually(
        [&] {
          before = SpriteNow();
          return before && (before->x != seen->x || before->y != seen->y);
        },
        2s));
    OtherClient cover(xvfb_.name(), before->x + 20, before->y + 15, 60, 60);
    cover.MapRaised();
    cover.Unmap();
    seen = WaitForSprite(1s);
    ASSERT_TRUE(seen.has_value()) << "the butterfly did not come back";
    in_place = seen->x == before->x && seen->y == before->y && seen->frame == before->frame;
  }
  EXPECT_TRUE(in_place) << "only the next tick drew the butterfly again";
}

INSTANTIATE_TEST_SUITE_P(Dpi, Butterfly,
                         ::testing::Values(Flight{"Default96", nullptr, 96},
                                           Flight{"Xft120", "Xft.dpi: 120\n", 120},
                                           // 1440 twips are no whole number of pixels.
                                           Flight{"Xft110", "Xft.dpi: 110\n", 110}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace x11_test
