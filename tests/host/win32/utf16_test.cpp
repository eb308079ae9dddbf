// Text to and from the UTF-16 of the Win32 calls, by the real conversions.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host/win32/utf16.h"

namespace {
using host::win32::ToUtf16;
using host::win32::ToUtf8;

struct Utf8Case {
  const char* name;
  std::wstring_view utf16;
  std::string_view utf8;
  friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class Utf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, ConvertsUtf16) { EXPECT_EQ(ToUtf8(GetParam().utf16), GetParam().utf8); }

// U+1F98B is two UTF-16 units but one four-byte sequence, so the pair must be converted together.
// Half a pair has no UTF-8 form and becomes U+FFFD, bytes EF BF BD, while the /S after it
// survives.
const Utf8Case kUtf8[] = {
    {"Empty", L"", ""},
    {"Ascii", L"/S 1234", "/S 1234"},
    {"TwoAndThreeBytes", L"/s \u00e9\u20ac", "/s \xC3\xA9\xE2\x82\xAC"},
    {"SurrogatePair", L"\U0001F98B", "\xF0\x9F\xA6\x8B"},
    {"LoneSurrogateIsReplaced", std::wstring_view(L"\xD800/S", 3), "\xEF\xBF\xBD/S"},
};
INSTANTIATE_TEST_SUITE_P(Windows, Utf8, testing::ValuesIn(kUtf8),
                         [](const auto& info) { return std::string(info.param.name); });

// The size counts the terminator: 12 units up to the space, one for the two bytes C3 A9, and the
// NUL make 14. Empty text still gives one NUL, so data() points at a valid string.
TEST(Utf16, IsNulTerminatedForTheWin32Calls) {
  const std::vector<wchar_t> caption = ToUtf16("Flitterpane \xC3\xA9");
  EXPECT_EQ(std::wstring(caption.data()), L"Flitterpane \u00e9");
  EXPECT_EQ(caption.size(), 14u);
  EXPECT_EQ(ToUtf16(""), std::vector<wchar_t>{L'\0'});
}

}  // namespace
