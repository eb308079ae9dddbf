/*
 * Checks which display hosts are to be tried and what is reported when none of them works.
 * ChooseHost turns the forced value and the presence of a named compositor into a HostChoice, or
 * into nothing for an unknown value. NoHostLine then takes such a choice and words the failure
 * from the reasons given for each host.
 */
#include "host/linux/host_choice.h"

#include <gtest/gtest.h>

namespace {

using host::ChooseHost;
using host::HostChoice;
using host::NoHostLine;

struct ChoiceCase {
  const char* name;
  const char* forced;  // FLITTERPANE_HOST
  bool compositor_named;
  bool wayland, x11, is_forced;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, TriesTheHostsTheEnvironmentAndTheVariableSay) {
  const auto& c = GetParam();
  const auto choice = ChooseHost(c.forced, c.compositor_named);
  // The choice is an optional, so the test must stop here before the lines below dereference an
  // empty one.
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->wayland, c.wayland);
  EXPECT_EQ(choice->x11, c.x11);
  EXPECT_EQ(choice->forced, c.is_forced);
}

// A forced host overrides the environment both ways: x11 drops Wayland although a compositor is
// named, and wayland is tried although none is. Unforced, X11 is tried in either case.
INSTANTIATE_TEST_SUITE_P(
    Environment, Choice,
    ::testing::Values(ChoiceCase{"CompositorNamed", nullptr, true, true, true, false},
                      ChoiceCase{"NoCompositorNamed", nullptr, false, false, true, false},
                      ChoiceCase{"EmptyIsUnset", "", true, true, true, false},
                      ChoiceCase{"X11Forced", "x11", true, false, true, true},
                      ChoiceCase{"WaylandForced", "wayland", false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Choice, AnyOtherValueIsNoChoice) {
  // The match is exact: a capital letter or a trailing space is enough to make the value unknown.
  for (const char* forced : {"X11", "Wayland", "mir", "x11 ", "xcb"})
    EXPECT_FALSE(ChooseHost(forced, true).has_value()) << forced;
}

struct LineCase {
  const char* name;
  HostChoice choice;
  const char* line;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class NoHost : public ::testing::TestWithParam<LineCase> {};

TEST_P(NoHost, NamesWhatWasTried) {
  // Both reasons are passed in every case, and the choice decides which are used. If Wayland was
  // skipped without forcing, the line says that WAYLAND_DISPLAY is not set; if X11 was forced,
  // Wayland goes unmentioned.
  EXPECT_EQ(NoHostLine(GetParam().choice, "cannot connect to the Wayland compositor \"wayland-9\"",
                       "no X display (DISPLAY is not set)"),
            GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NoHost,
    ::testing::Values(
        LineCase{"BothTried",
                 {true, true, false},
                 "cannot connect to the Wayland compositor \"wayland-9\" and no X display "
                 "(DISPLAY is not set)"},
        LineCase{"NoCompositorNamed",
                 {false, true, false},
                 "no Wayland compositor (WAYLAND_DISPLAY is not set) and no X display (DISPLAY "
                 "is not set)"},
        LineCase{"WaylandForced",
                 {true, false, true},
                 "cannot connect to the Wayland compositor \"wayland-9\""},
        LineCase{"X11Forced", {false, true, true}, "no X display (DISPLAY is not set)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
