#include "host/x11/outgoing.h"

#include <poll.h>

namespace host::x11 {

bool Outgoing::Open() {
  if (!open_) {
    pollfd writable{ConnectionNumber(display_), POLLOUT, 0};
    // A failed poll (EINTR) counts as not writable: the round sends nothing,
    // and the next one asks again.
    open_ = poll(&writable, 1, 0) == 1 && (writable.revents & POLLOUT) != 0;
    holding_ = !*open_;
  }
  return *open_;
}

void Outgoing::Flush() {
  if (Open()) XFlush(display_);
  open_.reset();
}

}  // namespace host::x11
