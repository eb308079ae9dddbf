// The standard streams a process may be started without.
#pragma once

namespace host::posix {

// Opens each of fds 0, 1 and 2 that is closed on /dev/null, as daemons do.
// Left closed, its number goes to the next descriptor opened (the X
// connection, say), and a line written to stderr would land in that.
void OpenClosedStandardStreams();

}  // namespace host::posix
