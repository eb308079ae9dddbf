/*
 * Runs the host's checked arithmetic at the edges of its ranges. Each table row holds an operation
 * and the error it must raise, or nullptr if the result fits. Errors are observed through the
 * simulated platform, which throws Exited and keeps the error line and exit status; a last test
 * covers an error raised with no host at all.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

#include "host/host.h"
#include "host/sim/sim_platform.h"

namespace {

struct CheckCase {
  const char* name;
  std::function<void()> operation;
  const char* error;  // nullptr: the check passes
};

// GoogleTest finds this by argument-dependent lookup and prints the case name rather than the raw
// bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class Checks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Checks, FireOnlyOnResultsThatDoNotFit) {
  host::sim::SimPlatform sim;
  // The host must exist before the operation runs: without one, a run-time error ends the process,
  // as the last test shows.
  host::Host host(sim);
  if (GetParam().error == nullptr) {
    EXPECT_NO_THROW(GetParam().operation());
    return;
  }
  EXPECT_THROW(GetParam().operation(), host::sim::Exited);
  EXPECT_EQ(sim.error_line(), std::string("Flitterpane: run-time error: ") + GetParam().error);
  EXPECT_EQ(sim.exit_status(), 1);
}

const float kInf = INFINITY;

// Infinity counts as overflow even when it was already an operand, as in kInf + 1, while kInf -
// kInf is not a number and gets the other message.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, Checks,
    ::testing::Values(
        CheckCase{"IntegerSumFits", [] { host::AddInteger(32766, 1); }, nullptr},
        CheckCase{"IntegerSumOverflows", [] { host::AddInteger(32767, 1); }, "overflow"},
        CheckCase{"IntegerSumUnderflows", [] { host::AddInteger(-32768, -1); }, "overflow"},
        CheckCase{"ByteFits", [] { host::ToByte(255); }, nullptr},
        CheckCase{"ByteTooLarge", [] { host::ToByte(256); }, "overflow"},
        CheckCase{"ByteNegative", [] { host::ToByte(-1); }, "overflow"},
        CheckCase{"FloatSumFits", [] { host::Add(FLT_MAX, -FLT_MAX); }, nullptr},
        CheckCase{"FloatSumOverflows", [] { host::Add(FLT_MAX, FLT_MAX / 2); }, "overflow"},
        CheckCase{"FloatDifferenceOverflows", [] { host::Subtract(-FLT_MAX, FLT_MAX); },
                  "overflow"},
        CheckCase{"FloatOfInfinity", [] { host::Add(kInf, 1); }, "overflow"},
        CheckCase{"NotANumber", [] { host::Subtract(kInf, kInf); }, "invalid float operation"},
        CheckCase{"NegateFits", [] { host::Negate(-FLT_MAX); }, nullptr},
        CheckCase{"NegateNotANumber", [] { host::Negate(NAN); }, "invalid float operation"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Checks, ResultsAreExact) {
  host::sim::SimPlatform sim;
  host::Host host(sim);
  EXPECT_EQ(host::AddInteger(7, 1), 8);
  EXPECT_EQ(host::ToByte(8), 8);
  EXPECT_EQ(host::Add(2700, 50), 2750);
  EXPECT_EQ(host::Subtract(900, 750), 150);
  EXPECT_EQ(host::Negate(50), -50);
}

TEST(RunTimeError, WithoutAHostPrintsOneLineAndFails) {
  // The exit happens in a child process, so the test program survives it. The pattern is anchored
  // at both ends, so extra output fails.
  EXPECT_EXIT(host::RunTimeError("overflow"), ::testing::ExitedWithCode(1),
              "^Flitterpane: run-time error: overflow\n$");
}

}  // namespace
