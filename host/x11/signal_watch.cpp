/*
 * Turns the blocked SIGTERM, SIGINT and SIGHUP into a descriptor to poll, which Consume then
 * empties.
 */
#include "host/x11/signal_watch.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/form_host.h"

namespace host::x11 {

SignalWatch::SignalWatch() {
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGHUP);
  if (sigprocmask(SIG_BLOCK, &ending, nullptr) != 0 ||
      !(fd_ = UniqueFd(signalfd(-1, &ending, SFD_NONBLOCK | SFD_CLOEXEC))))
    RunTimeError(std::string("cannot watch for signals: ") + std::strerror(errno));
}

bool SignalWatch::Consume() const {
  signalfd_siginfo info;
  // The descriptor does not block: once no signal is queued, read fails and ends the loop, so
  // several signals give one true.
  bool any = false;
  while (read(fd_.get(), &info, sizeof info) == sizeof info) any = true;
  return any;
}

}  // namespace host::x11
