// Which monitor the saver's window covers, and which get covers, from what
// the server reports.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include "host/x11/monitor_layout.h"

namespace host::x11 {
namespace {

struct Case {
  const char* name;
  std::vector<ReportedMonitor> reported;
  PixelSize root;
  MonitorLayout expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LayOutMonitors : public ::testing::TestWithParam<Case> {};

TEST_P(LayOutMonitors, PicksThePrimaryAndCoversTheRest) {
  const Case& c = GetParam();
  const MonitorLayout layout = LayOut(c.reported, c.root);
  EXPECT_EQ(layout.primary, c.expected.primary);
  EXPECT_EQ(layout.others, c.expected.others);
}

constexpr ScreenArea kLeft{0, 0, 320, 240}, kRight{320, 0, 400, 300}, kThird{720, 0, 360, 200};
constexpr PixelSize kRoot{1080, 300};

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayOutMonitors,
    ::testing::Values(
        Case{"NoneReported", {}, {640, 480}, {{0, 0, 640, 480}, {}}},
        // One monitor is the whole screen, whatever part of it RandR says.
        Case{"OneIsTheRoot", {{{0, 0, 320, 240}, true}}, {640, 480}, {{0, 0, 640, 480}, {}}},
        Case{"MarkedPrimary",
             {{kLeft, false}, {kRight, true}, {kThird, false}},
             kRoot,
             {kRight, {kLeft, kThird}}},
        Case{"UnmarkedTheOneAtTheOrigin",
             {{kRight, false}, {kLeft, false}},
             kRoot,
             {kLeft, {kRight}}},
        Case{"NoneAtTheOriginTheFirst",
             {{kThird, false}, {kRight, false}},
             kRoot,
             {kThird, {kRight}}},
        Case{"MirrorsLeftOut",
             {{kLeft, true}, {kRight, false}, {kLeft, false}, {kRight, false}},
             kRoot,
             {kLeft, {kRight}}},
        // A screen shrunk with xrandr --fb keeps its output's mode.
        Case{"CutToTheRoot",
             {{{0, 0, 640, 480}, true}, {{640, 0, 640, 480}, false}},
             {960, 240},
             {{0, 0, 640, 240}, {{640, 0, 320, 240}}}},
        Case{"OffTheRootLeftOut",
             {{{0, 0, 640, 480}, false}, {{640, 0, 640, 480}, true}},
             {640, 480},
             {{0, 0, 640, 480}, {}}},
        Case{
            "StackedAndOverlapping",
            {{{0, 0, 640, 480}, false}, {{0, 480, 800, 600}, false}, {{320, 240, 640, 480}, false}},
            {960, 1080},
            {{0, 0, 640, 480}, {{0, 480, 800, 600}, {320, 240, 640, 480}}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host::x11
