// SIGTERM, SIGINT and SIGHUP, which end the saver at every stage.
//
// Until the event loop first waits, a signal ends the process at once, with
// status 0, from its handler: a copy stuck in start-up (in the connection to
// a server that does not answer, say) must still end, and the server frees
// whatever the copy had made when its connection closes. From the first wait
// on, the signals are blocked and read from a signalfd in the loop's poll, so
// that the window is unloaded as if closed. Nothing but _exit ever runs in a
// signal handler.
#pragma once

#include "host/posix/unique_fd.h"

namespace host::posix {

class SignalWatch {
 public:
  // Made before anything else: also unblocks the signals, whose mask a
  // process inherits.
  SignalWatch();
  SignalWatch(SignalWatch&&) = default;
  SignalWatch& operator=(SignalWatch&&) = default;
  // Blocks the signals and returns the signalfd that then reports them; one
  // that came before is acted on by then.
  int StartWatching();
  // True when one of the signals has come; takes all that are waiting.
  bool Consume() const;

 private:
  UniqueFd fd_;
};

// The ending signal the loop read last; 0 before it has read one.
int SignalReceived();
// Ends the process by `signal`, with its default action, as if it had not
// been caught.
[[noreturn]] void EndBySignal(int signal);

}  // namespace host::posix
