// SIGTERM, SIGINT and SIGHUP as a file descriptor in the event loop's poll:
// the signals are blocked and read from a signalfd, so no work is ever done in
// a signal handler.
#pragma once

#include "host/x11/unique_fd.h"

namespace host::x11 {

class SignalWatch {
 public:
  // Blocks the signals: made before anything else, so one sent during
  // start-up waits for the loop instead of killing the process.
  SignalWatch();
  int fd() const { return fd_.get(); }
  // True when one of the signals has come; takes all that are waiting.
  bool Consume() const;

 private:
  UniqueFd fd_;
};

}  // namespace host::x11
