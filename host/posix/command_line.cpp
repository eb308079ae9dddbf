/*
 * Builds the argument string from argv[1] on; an argument's own blanks stay unquoted.
 */
#include "host/posix/command_line.h"

namespace host::posix {

std::string JoinArguments(int argc, const char* const* argv) {
  std::string command;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command += ' ';
    command += argv[i];
  }
  return command;
}

}  // namespace host::posix
