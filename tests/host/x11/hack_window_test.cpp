// How the saver finds the window xscreensaver gives it: after the run switch
// in the argument string, or in $XSCREENSAVER_WINDOW.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include "host/x11/hack_window.h"

namespace host::x11 {
namespace {

// One row: `command` and `environment` go in, `from` and `id` are what must come out. With `from`
// null there must be no request, and `id` is not looked at. A `from` with an empty `id` means that
// a window was asked for but its id could not be read, as in "/S --window-id".
struct Case {
  const char* name;
  const char* command;
  const char* environment;
  const char* from;  // nullptr: no hack window asked for
  std::optional<unsigned long> id;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name when a case fails.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FindHackWindow : public ::testing::TestWithParam<Case> {};

TEST_P(FindHackWindow, ReadsTheWindowId) {
  const Case& c = GetParam();
  const auto request = FindHackWindowRequest(c.command, c.environment);
  if (!c.from) {
    EXPECT_FALSE(request.has_value());
    return;
  }
  // An ASSERT, as the lines below dereference the optional.
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->from, c.from);
  EXPECT_EQ(request->id, c.id);
}

// The one-dash spelling is also reported as "--window-id", and decimal 4194312 is the same id as
// 0x400008. In EqualsAndNothing the 0x2 after the space is not taken as the value, so the id stays
// empty. TooWide needs 33 bits: cut to 32 it would pass for window 2. The names end up in the test
// names, so they must be unique and without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Requests, FindHackWindow,
    ::testing::Values(
        Case{"Standalone", "/S", nullptr, nullptr, {}},
        Case{"EmptyEnvironment", "/S", "", nullptr, {}},
        Case{"Hex", "/S --window-id 0x400008", nullptr, "--window-id", 0x400008},
        Case{"UpperCaseHex", "/S --window-id 0X4A", nullptr, "--window-id", 0x4A},
        Case{"Decimal", "/s -window-id 4194312", nullptr, "--window-id", 4194312},
        Case{"WithEquals", "/S --window-id=0x400008", nullptr, "--window-id", 0x400008},
        Case{"OneDashWithEquals", "/S -window-id=17", nullptr, "--window-id", 17},
        Case{"EqualsAndNothing", "/S --window-id= 0x2", nullptr, "--window-id", std::nullopt},
        Case{"EqualsThenSpaced", "/S --window-id=0x1 --window-id 0x2", nullptr, "--window-id", 0x2},
        Case{"OtherOptionWithEquals", "/S --window-idx=0x2", nullptr, nullptr, {}},
        Case{"LastOneCounts", "/S --window-id 0x1 --window-id 0x2", nullptr, "--window-id", 0x2},
        Case{"ArgumentBeforeEnvironment", "/S --window-id 0x2", "0x3", "--window-id", 0x2},
        Case{"Environment", "/S", "0x600008", "XSCREENSAVER_WINDOW", 0x600008},
        // The run switch's place is the first word's, whatever it holds.
        Case{"OnlyAfterTheFirstWord", "--window-id 0x2", nullptr, nullptr, {}},
        Case{"JoinedToTheSwitch", "/S--window-id 0x2", nullptr, nullptr, {}},
        Case{"IdMissing", "/S --window-id", nullptr, "--window-id", std::nullopt},
        Case{"TrailingJunk", "/S --window-id 0x2z", nullptr, "--window-id", std::nullopt},
        Case{"Negative", "/S --window-id -2", nullptr, "--window-id", std::nullopt},
        Case{"TooWide", "/S --window-id 0x100000002", nullptr, "--window-id", std::nullopt},
        Case{"BadEnvironment", "/S", "window", "XSCREENSAVER_WINDOW", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host::x11
