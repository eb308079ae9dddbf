// How a Linux backend ends the program: Exit throws it and the backend's
// entry catches it, so that every resource of the display server is freed
// on the way out by its owner; nothing of the program runs while it unwinds.
#pragma once

namespace host::posix {

struct ProgramExit {
  int status;
};

}  // namespace host::posix
