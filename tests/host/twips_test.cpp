#include "host/twips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The conversion stands in for lround: every place the sprite takes must
// land on the same pixel as before, halves included, at every screen's
// twips per pixel.
class TwipsToPixelsAt : public testing::TestWithParam<double> {};

TEST_P(TwipsToPixelsAt, RoundsAsLroundDoes) {
  const float per_pixel = host::TwipsPerPixelAt(GetParam());
  for (int sixteenth = -16 * 40000; sixteenth <= 16 * 40000; ++sixteenth) {
    const float twips = static_cast<float>(sixteenth) / 16;
    ASSERT_EQ(host::TwipsToPixels(twips, per_pixel), std::lround(twips / per_pixel))
        << twips << " twips";
  }
  // The floats next to each half-pixel place, where rounding turns.
  for (int pixel = -3000; pixel <= 3000; ++pixel) {
    const float half = static_cast<float>((pixel + 0.5) * per_pixel);
    for (float twips : {std::nextafter(half, -1e9f), half, std::nextafter(half, 1e9f)}) {
      ASSERT_EQ(host::TwipsToPixels(twips, per_pixel), std::lround(twips / per_pixel))
          << twips << " twips";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, TwipsToPixelsAt, testing::Values(96.0, 110.0, 120.0, 144.0, 72.0));

TEST(TwipsToPixels, HalvesGoAwayFromZero) {
  EXPECT_EQ(host::TwipsToPixels(22.5f, 15), 2);
  EXPECT_EQ(host::TwipsToPixels(-22.5f, 15), -2);
  EXPECT_EQ(host::TwipsToPixels(7.4999995f, 15), 0);
}

}  // namespace
