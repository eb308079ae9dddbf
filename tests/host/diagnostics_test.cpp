// The two kinds of line and their one prefix.
#include <gtest/gtest.h>

#include <string>

#include "host/diagnostics.h"

namespace {
using host::DiagnosticLine;

TEST(DiagnosticLine, RunTimeErrorAndWarningShareThePrefix) {
  EXPECT_EQ(DiagnosticLine::RunTimeError({"overflow"}).text(),
            "Flitterpane: run-time error: overflow");
  // The parts are joined in order with nothing between them, so the quotes around the display name
  // come from the caller.
  EXPECT_EQ(DiagnosticLine::Warning({"cannot open the X display \"", ":9", "\""}).text(),
            "Flitterpane: cannot open the X display \":9\"");
}

TEST(DiagnosticLine, IsCutAtItsBufferNotPastIt) {
  const std::string long_name(600, 'x');
  const DiagnosticLine line = DiagnosticLine::RunTimeError({"no timer ", long_name});
  const std::string_view text = line.text();
  EXPECT_EQ(text.size(), 512u);
  // 13 characters of prefix, 16 of "run-time error: " and 9 of "no timer " make 38, so 474 of the
  // 600 x's fit into 512.
  EXPECT_EQ(text.substr(0, 38), "Flitterpane: run-time error: no timer ");
  EXPECT_EQ(text.back(), 'x');
}

}  // namespace
