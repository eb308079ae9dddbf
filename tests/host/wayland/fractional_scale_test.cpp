// The compositor's preferred fractional scale, which wp_fractional_scale_v1
// sends in 120ths, as the scale the butterfly is drawn at.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "host/wayland/geometry.h"

namespace {

using host::wayland::DisplayScale;
using host::wayland::ScaleFrom120ths;

struct Preferred {
  const char* name;
  std::uint32_t value;  // in 120ths
  double scale;
};

void PrintTo(const Preferred& p, std::ostream* os) { *os << p.name; }

class PreferredScale : public ::testing::TestWithParam<Preferred> {};

TEST_P(PreferredScale, IsTheValueIn120ths) {
  const auto scale = ScaleFrom120ths(GetParam().value);
  ASSERT_TRUE(scale.has_value());
  EXPECT_DOUBLE_EQ(*scale, GetParam().scale);
  // And it, not the output's integer scale, is the one drawn at.
  EXPECT_DOUBLE_EQ((DisplayScale{2, *scale}.value()), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PreferredScale,
    ::testing::Values(Preferred{"One", 120, 1.0}, Preferred{"OneAndAQuarter", 150, 1.25},
                      Preferred{"OneAndAHalf", 180, 1.5}, Preferred{"OneAndAThird", 160, 4.0 / 3.0},
                      Preferred{"Two", 240, 2.0}, Preferred{"ThreeQuarters", 90, 0.75}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferredScale, ZeroIsNoScaleAtAll) {
  // A scale of 0 would divide the twips per pixel by nothing: the output's
  // integer scale stands instead.
  EXPECT_EQ(ScaleFrom120ths(0), std::nullopt);
}

}  // namespace
