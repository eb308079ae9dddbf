#pragma once

#include <string>

namespace host::x11 {

// The argument string: the arguments after the program's name, joined with
// single blanks. A program started with no argv at all has none.
std::string JoinArguments(int argc, const char* const* argv);

}  // namespace host::x11
