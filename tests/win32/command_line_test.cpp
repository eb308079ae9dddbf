// The argument string from real Windows command lines.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host/win32/command_line.h"

namespace {
using host::win32::ArgumentsOf;
using host::win32::ToUtf8;

// PrintTo is a hidden friend that gtest finds by argument-dependent lookup, so a failure shows the
// case's name instead of the struct's raw bytes.
struct CommandLineCase {
  const char* name;
  const wchar_t* command_line;
  const wchar_t* arguments;
  friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLines : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLines, LoseTheProgramPathAndTheBlanksAfterIt) {
  EXPECT_EQ(ArgumentsOf(GetParam().command_line), std::wstring_view(GetParam().arguments));
}

// A line that starts with a quote has a path up to the closing quote; any other path ends at the
// first blank. So C:\"a b"\f.scr /S is cut after C:\"a, and the arguments begin at b"\f.scr.
// Blanks are dropped only between the path and the arguments, not after them.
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

// The texts are views with their own length, so a case need not rely on a terminator.
struct Utf8Case {
  const char* name;
  std::wstring_view utf16;
  std::string_view utf8;
  friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class Utf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, ConvertsUtf16) { EXPECT_EQ(ToUtf8(GetParam().utf16), GetParam().utf8); }

// U+1F98B is the pair D83E DD8B in UTF-16 and must become one four-byte sequence, not two of three
// bytes. The lone D800 becomes U+FFFD, EF BF BD, and the text after it survives.
const Utf8Case kUtf8[] = {
    {"Empty", L"", ""},
    {"Ascii", L"/S 1234", "/S 1234"},
    {"TwoAndThreeBytes", L"/s \u00e9\u20ac", "/s \xC3\xA9\xE2\x82\xAC"},
    {"SurrogatePair", L"\U0001F98B", "\xF0\x9F\xA6\x8B"},
    {"LoneSurrogateIsReplaced", std::wstring_view(L"\xD800/S", 3), "\xEF\xBF\xBD/S"},
};
INSTANTIATE_TEST_SUITE_P(Windows, Utf8, testing::ValuesIn(kUtf8),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
