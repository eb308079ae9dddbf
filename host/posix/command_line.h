#pragma once

#include <string>

namespace host::posix {

// The argument string: the arguments after the program's name, joined with
// single blanks. A program started with no argv at all has none.
std::string JoinArguments(int argc, const char* const* argv);

}  // namespace host::posix
