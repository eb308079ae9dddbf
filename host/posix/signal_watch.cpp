#include "host/posix/signal_watch.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "host/exit_status.h"
#include "host/posix/system_error.h"

namespace host::posix {
namespace {
sigset_t EndingSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGHUP);
  return ending;
}

// _exit is async-signal-safe, and nothing of the program needs to run: there
// is no window on the screen that the server would not take down itself.
void EndAtOnce(int) { _exit(kExitNormal); }

int last_received = 0;
}  // namespace

SignalWatch::SignalWatch() {
  const sigset_t ending = EndingSignals();
  struct sigaction action {};
  action.sa_handler = EndAtOnce;
  action.sa_mask = ending;
  // Also over an inherited SIG_IGN (nohup, a shell's background job): the
  // saver ends on all three in every case.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    if (sigaction(signal, &action, nullptr) != 0) SystemFailure("cannot watch for signals");
  }
  sigprocmask(SIG_UNBLOCK, &ending, nullptr);
}

int SignalWatch::StartWatching() {
  if (fd_) return fd_.get();
  const sigset_t ending = EndingSignals();
  if (sigprocmask(SIG_BLOCK, &ending, nullptr) != 0 ||
      !(fd_ = UniqueFd(signalfd(-1, &ending, SFD_NONBLOCK | SFD_CLOEXEC))))
    SystemFailure("cannot watch for signals");
  return fd_.get();
}

bool SignalWatch::Consume() const {
  signalfd_siginfo info;
  bool any = false;
  while (read(fd_.get(), &info, sizeof info) == sizeof info) {
    any = true;
    last_received = static_cast<int>(info.ssi_signo);
  }
  return any;
}

int SignalReceived() { return last_received; }

void EndBySignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  // Blocked since the loop's first wait: raised, it waits until the unblock,
  // which delivers it before sigprocmask returns.
  raise(signal);
  sigset_t just_it;
  sigemptyset(&just_it);
  sigaddset(&just_it, signal);
  sigprocmask(SIG_UNBLOCK, &just_it, nullptr);
  _exit(128 + signal);
}

}  // namespace host::posix
