/*
 * Joins argv into one string without quoting, so a blank inside an argument looks like a
 * separator.
 */
#include "host/x11/command_line.h"

namespace host::x11 {

std::string JoinArguments(int argc, const char* const* argv) {
  std::string command;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command += ' ';
    command += argv[i];
  }
  return command;
}

}  // namespace host::x11
