/*
 * Checks two string helpers on UTF-8 text: Left counts characters and not bytes, and UCase changes
 * ASCII letters alone. Malformed input must neither fail nor swallow the bytes after it.
 */
#include <gtest/gtest.h>

#include "host/form_host.h"

namespace {

struct LeftCase {
  const char* text;
  // In characters: 2 of "/\xE2\x82\xAC!" takes four bytes, one for the slash and three for the
  // euro sign.
  std::size_t count;
  const char* left;
};

void PrintTo(const LeftCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class LeftChars : public ::testing::TestWithParam<LeftCase> {};

TEST_P(LeftChars, TakesWholeCharacters) {
  EXPECT_EQ(host::Left(GetParam().text, GetParam().count), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Texts, LeftChars,
                         ::testing::Values(LeftCase{"", 2, ""}, LeftCase{"/", 2, "/"},
                                           LeftCase{"/S", 2, "/S"}, LeftCase{"/s 123", 2, "/s"},
                                           LeftCase{"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},
                                           LeftCase{"/\xE2\x82\xAC!", 2, "/\xE2\x82\xAC"},
                                           // Stray and truncated bytes count as one character each.
                                           LeftCase{"\xFF\xFE\xFD", 2, "\xFF\xFE"},
                                           LeftCase{"\xC3/S", 2, "\xC3/"},
                                           LeftCase{"/\xE2\x82", 2, "/\xE2"}));

TEST(UCase, UpperCasesAsciiLettersOnly) {
  EXPECT_EQ(host::UCase("/s"), "/S");
  // The backquote and the brace sit right before 'a' and right after 'z' in ASCII, so a range
  // check off by one would change them.
  EXPECT_EQ(host::UCase("abz{`AZ"), "ABZ{`AZ");
  EXPECT_EQ(host::UCase("/\xC5\xBF"), "/\xC5\xBF");  // the long s stays
  EXPECT_EQ(host::UCase("\xC3\xA9"), "\xC3\xA9");
}

}  // namespace
