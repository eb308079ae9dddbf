// How a Linux backend ends the program: Exit throws it and the entry catches
// it, so that the host, the window object and the platform are destroyed in
// order on the way out and nothing of the program runs while it unwinds. What
// they free goes to the server in the last flush; the X11 connection itself
// is left for the process's end to close (see DisplayLeftToTheExit).
#pragma once

namespace host::posix {

struct ProgramExit {
  int status;
};

}  // namespace host::posix
