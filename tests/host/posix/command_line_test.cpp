/*
 * Runs JoinArguments over a table of argument lists and compares each result with the command line
 * expected from what follows the program.
 */
#include "host/posix/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct JoinCase {
  std::vector<const char*> argv;
  const char* command;
};

void PrintTo(const JoinCase& j, std::ostream* os) { *os << '"' << j.command << '"'; }

class Command : public ::testing::TestWithParam<JoinCase> {};

TEST_P(Command, IsTheArgumentsAfterTheProgramJoinedWithSingleBlanks) {
  const auto& argv = GetParam().argv;
  // The vector holds no null pointer after its last argument, so the count alone bounds the array.
  EXPECT_EQ(host::posix::JoinArguments(static_cast<int>(argv.size()), argv.data()),
            GetParam().command);
}

// An empty argument still gets its blank, hence the two in "/s  x", and a blank inside an argument
// passes through unquoted.
INSTANTIATE_TEST_SUITE_P(Arguments, Command,
                         ::testing::Values(JoinCase{{}, ""}, JoinCase{{"flitterpane"}, ""},
                                           JoinCase{{"flitterpane", "/S"}, "/S"},
                                           JoinCase{{"flitterpane", "/p", "123"}, "/p 123"},
                                           JoinCase{{"flitterpane", "/s", "", "x"}, "/s  x"},
                                           JoinCase{{"/usr/bin/flitterpane", "a b", "c"},
                                                    "a b c"}));

}  // namespace
