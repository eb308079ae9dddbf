#include "host/posix/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/diagnostics.h"
#include "host/exit_status.h"

namespace host::posix {

void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free number, which is this one: those below it
    // are open by now.
    if (open("/dev/null", O_RDWR) == fd) continue;
    Warn({"cannot open /dev/null: ", std::strerror(errno)});
    std::exit(kExitError);
  }
}

}  // namespace host::posix
