// Hostile and odd argument strings through the real binary: each refused one
// ends silently with no window, each accepted one runs.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "tests/host/x11/e2e/saver_test.h"

namespace x11_test {
namespace {

// Runs the saver once for each row of a table and checks how it ends. The row's flag picks the
// branch: an accepted start must show a window and then end on SIGTERM, a refused one must exit by
// itself. Both must give status 0 and leave stderr empty. In the table a row is accepted just when
// its first argument begins with /S or /s, whatever follows.
struct ArgumentCase {
  const char* name;
  std::vector<std::string> args;
  bool runs;
};

// gtest finds this by argument-dependent lookup; without it a failure would print the struct's raw
// bytes.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class Arguments : public SaverTestWithParam<ArgumentCase> {};

TEST_P(Arguments, RefusedOnesEndSilentlyAcceptedOnesRun) {
  auto saver = StartSaver(GetParam().args);
  if (GetParam().runs) {
    ASSERT_NE(WaitForWindow(), None);
    // An accepted saver keeps running, so the test has to end it.
    saver->Signal(SIGTERM);
    EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  } else {
    EXPECT_TRUE(ExitedWith(saver->WaitForExit(kMapLimit), 0));
    // Looked at only after the exit, when the process can no longer map a window.
    EXPECT_FALSE(xvfb_.AnyWindowMapped());
  }
  EXPECT_EQ(Stderr(), "");
}

// Linux caps one argument at 128 KiB; "/s" plus this is 100,002 bytes and still fits, so exec
// succeeds.
const std::string kLong(100'000, 'S');

// The row names become test name suffixes, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Strings, Arguments,
    ::testing::Values(
        ArgumentCase{"Empty", {""}, false}, ArgumentCase{"None", {}, false},
        ArgumentCase{"OneCharacter", {"S"}, false}, ArgumentCase{"Slash", {"/"}, false},
        ArgumentCase{"DoubleSlash", {"//S"}, false}, ArgumentCase{"Dash", {"-s"}, false},
        ArgumentCase{"OtherSwitch", {"/x"}, false}, ArgumentCase{"Configure", {"/c:123"}, false},
        ArgumentCase{"Preview", {"/p", "123"}, false},
        ArgumentCase{"Password", {"/a", "123"}, false},
        ArgumentCase{"HundredThousand", {kLong}, false},
        ArgumentCase{"NotUtf8", {"/\xFF\xFE"}, false},
        ArgumentCase{"NotUtf8First", {"\xFF/S"}, false},
        ArgumentCase{"LongS", {"/\xC5\xBF"}, false},   // upper case is "S"
        ArgumentCase{"SharpS", {"/\xC3\x9F"}, false},  // upper case is "SS"
        ArgumentCase{"SAcute", {"/\xC5\x9B"}, false},  // upper case is not "S"
        ArgumentCase{"LeadingBlank", {" /S"}, false}, ArgumentCase{"RunSwitch", {"/S"}, true},
        ArgumentCase{"LowerCase", {"/s"}, true},
        ArgumentCase{"Followed", {"/S", "anything", "at", "all"}, true},
        ArgumentCase{"FollowedLong", {"/s" + kLong}, true},
        ArgumentCase{"FollowedByBadBytes", {"/S\xFF\xFE"}, true},
        ArgumentCase{"FollowedByANumber", {"/s", "0x1234"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace x11_test
