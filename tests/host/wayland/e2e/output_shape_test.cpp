// The output's shape and scale as the flight meets them: the butterfly turns
// at the right and bottom edges of a small output at scale 1 and 2 (a wrong
// twips per pixel shows only there, as a flight off the screen), and a
// portrait output is grey all over.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

#include "tests/host/wayland/e2e/saver_test.h"

namespace wayland_test {
namespace {

struct Edges {
  const char* name;
  Kind kind;
  int width, height;  // of the output's mode, in pixels
  int scale;
};

void PrintTo(const Edges& e, std::ostream* os) { *os << e.name; }

class FlightToTheEdges : public SaverTest, public ::testing::WithParamInterface<Edges> {
 protected:
  FlightToTheEdges()
      : SaverTest(GetParam().kind, {1, GetParam().width, GetParam().height, GetParam().scale}) {}
};

TEST_P(FlightToTheEdges, TurnsAtTheRightAndBottomEdgesOfTheOutput) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows());
  ASSERT_TRUE(WaitForSprite().has_value());
  const auto shot = compositor().Capture();
  // A step is 50 twips across and 100 down, at 15 / scale twips per pixel;
  // the butterfly is 50 pixels square, and turns within a step of an edge.
  const double step_x = 50.0 * GetParam().scale / 15, step_y = 100.0 * GetParam().scale / 15;
  const int right = shot.width - 50, bottom = shot.height - 50;
  int furthest_x = 0, furthest_y = 0;
  bool turned_x = false, turned_y = false;
  // From its start at 180, 102 logical pixels the sprite reaches both
  // edges of these outputs within a dozen flight ticks.
  Eventually(
      [&] {
        if (const auto seen = SpriteNow()) {
          turned_x |= seen->x < furthest_x;
          turned_y |= seen->y < furthest_y;
          if (!turned_x) furthest_x = std::max(furthest_x, seen->x);
          if (!turned_y) furthest_y = std::max(furthest_y, seen->y);
        }
        return turned_x && turned_y;
      },
      6s);
  EXPECT_TRUE(turned_x) << "never turned left; furthest right at " << furthest_x;
  EXPECT_TRUE(turned_y) << "never turned up; furthest down at " << furthest_y;
  EXPECT_GE(furthest_x, right - step_x - 1);
  EXPECT_LE(furthest_x, right + step_x + 1);
  EXPECT_GE(furthest_y, bottom - step_y - 1);
  EXPECT_LE(furthest_y, bottom + step_y + 1);
  EXPECT_FALSE(saver->WaitForExit(0ms).has_value());
  EXPECT_EQ(Stderr(), "");
}

// The sprite starts at 180, 102 logical pixels: the right edge is a few
// steps away on these outputs.
INSTANTIATE_TEST_SUITE_P(Scale, FlightToTheEdges,
                         ::testing::Values(Edges{"SwayOne", Kind::kSway, 240, 160, 1},
                                           Edges{"SwayTwo", Kind::kSway, 480, 320, 2},
                                           Edges{"WestonTwo", Kind::kWeston, 240, 160, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

class PortraitOutputs : public SaverTest, public ::testing::WithParamInterface<int> {
 protected:
  PortraitOutputs() : SaverTest({GetParam(), 480, 640, 1}) {}
};

TEST_P(PortraitOutputs, AreGreyAllOver) {
  auto saver = StartSaver({"/S"});
  ASSERT_TRUE(WaitForWindows(GetParam()));
  // Grey from corner to corner of each, but for the butterfly.
  EXPECT_TRUE(Eventually(
      [&] {
        const auto shot = compositor().Capture();
        return shot.width == 480 * GetParam() && shot.height == 640 &&
               frames_.Find(shot).has_value();
      },
      2s))
      << "not grey all over";
  saver->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

// One output, the window's; two, the second the cover's.
INSTANTIATE_TEST_SUITE_P(Outputs, PortraitOutputs, ::testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace wayland_test
