/*
 * Repeats poll until it succeeds or fails for a reason other than an interruption; a timeout
 * returns 0.
 */
#include "host/posix/event_wait.h"

#include <cerrno>

#include "host/posix/system_error.h"

namespace host::posix {

int WaitForEvents(std::span<pollfd> fds, int timeout_ms) {
  for (;;) {
    const int ready = poll(fds.data(), fds.size(), timeout_ms);
    if (ready >= 0) return ready;
    if (errno != EINTR) SystemFailure("cannot wait for events");
  }
}

}  // namespace host::posix
