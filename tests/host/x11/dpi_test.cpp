/*
 * Checks that a dpi is read out of X resource text, with 96 as the answer for missing or unusable
 * values, and that a dpi converts to twips per pixel.
 */
#include "host/x11/dpi.h"

#include <gtest/gtest.h>

namespace {

struct DpiCase {
  const char* resources;
  double dpi;
};

// A std::string must not be built from a null pointer, so that case prints as NULL; PrintToString
// shows the tabs and line ends of the others as escapes.
void PrintTo(const DpiCase& d, std::ostream* os) {
  *os << (d.resources ? ::testing::PrintToString(std::string(d.resources)) : "NULL");
}

class Dpi : public ::testing::TestWithParam<DpiCase> {};

TEST_P(Dpi, IsXftDpiWhenItIsAPlausibleNumberElse96) {
  EXPECT_DOUBLE_EQ(host::x11::DpiFromResources(GetParam().resources), GetParam().dpi);
}

// The entry may stand on any line, and text after the number is ignored: "120 dots" gives 120. The
// loose binding *dpi counts too. A value can parse and still be refused, as 1e308 does.
INSTANTIATE_TEST_SUITE_P(
    Resources, Dpi,
    ::testing::Values(DpiCase{nullptr, 96}, DpiCase{"", 96}, DpiCase{"Xft.antialias: 1\n", 96},
                      DpiCase{"Xft.dpi: 120\n", 120}, DpiCase{"Xft.dpi:\t144.5\n", 144.5},
                      DpiCase{"Xft.antialias: 1\nXft.dpi: 192\nXft.hinting: 1\n", 192},
                      DpiCase{"*dpi: 110\n", 110}, DpiCase{"Xft.dpi: 120 dots\n", 120},
                      // Nothing that would make twips per pixel 0, infinite or negative.
                      DpiCase{"Xft.dpi: 0\n", 96}, DpiCase{"Xft.dpi: -120\n", 96},
                      DpiCase{"Xft.dpi: 1e308\n", 96}, DpiCase{"Xft.dpi: nan\n", 96},
                      DpiCase{"Xft.dpi: inf\n", 96}, DpiCase{"Xft.dpi: many\n", 96},
                      DpiCase{"Xft.dpi:\n", 96}));

TEST(TwipsPerPixel, Is1440OverTheDpi) {
  EXPECT_FLOAT_EQ(host::TwipsPerPixelAt(96), 15);
  EXPECT_FLOAT_EQ(host::TwipsPerPixelAt(120), 12);
}

}  // namespace
