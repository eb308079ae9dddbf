// The argument string from real Windows command lines.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host/win32/command_line.h"

namespace {
using host::win32::ArgumentsOf;

struct CommandLineCase {
  const char* name;
  const wchar_t* command_line;
  const wchar_t* arguments;
  // GoogleTest finds this by argument lookup and prints the case's name in a failure, instead of
  // the raw bytes of the struct.
  friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLines : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLines, LoseTheProgramPathAndTheBlanksAfterIt) {
  EXPECT_EQ(ArgumentsOf(GetParam().command_line), std::wstring_view(GetParam().arguments));
}

// A path that opens with a quote ends at the next quote, so /S may follow it with no blank
// between; with no closing quote nothing is left over. An unquoted path ends at its first blank,
// even one between later quotes: C:\"a b"\f.scr /S leaves b"\f.scr /S. Only the blanks before the
// arguments go, so "/p  1234 " keeps its inner and trailing ones.
const CommandLineCase kCommandLines[] = {
    {"QuotedLongPath", LR"("C:\Program Files\Flitterpane.scr" /S)", L"/S"},
    {"UnquotedShortPath", LR"(C:\WINDOWS\FLITTE~1.SCR /s)", L"/s"},
    {"BlanksAndTabsAfterThePath", L"Flitterpane.scr  \t /c:1234", L"/c:1234"},
    {"BlanksInsideAndAfterTheArgumentsStay", L"a.scr /p  1234 ", L"/p  1234 "},
    {"NoArguments", LR"(C:\Flitterpane.scr)", L""},
    {"QuotedPathAndBlanksOnly", LR"("C:\a b\Flitterpane.scr"  )", L""},
    {"ArgumentRightAfterTheClosingQuote", LR"("C:\a b\Flitterpane.scr"/S)", L"/S"},
    {"UnclosedQuoteIsAllPath", LR"("C:\a b\Flitterpane.scr /S)", L""},
    {"QuoteInsideAnUnquotedPathDoesNotGroup", LR"(C:\"a b"\f.scr /S)", LR"(b"\f.scr /S)"},
    {"Empty", L"", L""},
};
INSTANTIATE_TEST_SUITE_P(Windows, CommandLines, testing::ValuesIn(kCommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
