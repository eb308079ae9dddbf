// The event loop's one blocking call.
#pragma once

#include <poll.h>

#include <span>

namespace host::posix {

// poll(2), for `timeout_ms` 0 or -1 (so a retry waits as long as the first
// try): the number of descriptors ready. A signal handler's interruption
// (EINTR) is no event, and the wait goes on. Any other failure would come
// back at once on every later call, turning the wait into a spin, so it is
// the run-time error.
int WaitForEvents(std::span<pollfd> fds, int timeout_ms);

}  // namespace host::posix
