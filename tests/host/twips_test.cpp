#include "host/twips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The nearest whole number, halves away from zero, made exactly: a float
// less its whole part is exact. Not std::lround: mingw-w64's adds one half
// in float, and -0.49999997 comes out -1 there.
long Nearest(float value) {
  const float whole = std::trunc(value);
  const float rest = value - whole;
  if (rest >= 0.5f) return static_cast<long>(whole) + 1;
  if (rest <= -0.5f) return static_cast<long>(whole) - 1;
  return static_cast<long>(whole);
}

// Every place the sprite takes lands on the nearest pixel, halves
// included, at every screen's twips per pixel.
class TwipsToPixelsAt : public testing::TestWithParam<double> {};

TEST_P(TwipsToPixelsAt, IsTheNearestPixel) {
  const float per_pixel = host::TwipsPerPixelAt(GetParam());
  for (int sixteenth = -16 * 40000; sixteenth <= 16 * 40000; ++sixteenth) {
    const float twips = static_cast<float>(sixteenth) / 16;
    ASSERT_EQ(host::TwipsToPixels(twips, per_pixel), Nearest(twips / per_pixel))
        << twips << " twips";
  }
  // The floats next to each half-pixel place, where rounding turns.
  for (int pixel = -3000; pixel <= 3000; ++pixel) {
    const float half = static_cast<float>((pixel + 0.5) * per_pixel);
    for (float twips : {std::nextafter(half, -1e9f), half, std::nextafter(half, 1e9f)}) {
      ASSERT_EQ(host::TwipsToPixels(twips, per_pixel), Nearest(twips / per_pixel))
          << twips << " twips";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, TwipsToPixelsAt, testing::Values(96.0, 110.0, 120.0, 144.0, 72.0));

TEST(TwipsToPixels, HalvesGoAwayFromZero) {
  EXPECT_EQ(host::TwipsToPixels(22.5f, 15), 2);
  EXPECT_EQ(host::TwipsToPixels(-22.5f, 15), -2);
  EXPECT_EQ(host::TwipsToPixels(7.4999995f, 15), 0);
  EXPECT_EQ(host::TwipsToPixels(-7.4999995f, 15), 0);
}

}  // namespace
