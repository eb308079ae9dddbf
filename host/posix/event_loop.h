// The event loop of the Linux backends: one poll over the display
// connection, the ending signals and the timers, and the order in which what
// it finds is delivered (the display's events, then a close request, then the
// timers' ticks). The backend gives it only what differs between servers: its
// descriptor, how to read and dispatch it, and what it has queued.
#pragma once

#include <poll.h>

#include <span>
#include <string_view>
#include <vector>

#include "host/platform.h"
#include "host/posix/periodic_timers.h"
#include "host/posix/signal_watch.h"

namespace host::posix {

class EventLoop {
 public:
  // The backend's display connection, as the loop sees it.
  class Source {
   public:
    // The poll events to wait for on `fd` (0: wake only for a hang-up).
    // Sends what is buffered first.
    virtual short BeforePoll() = 0;
    // After every poll, whatever it found; `revents` is 0 when the display
    // was not ready.
    virtual void AfterPoll(short revents) = 0;
    // Whether events have been read but not yet delivered: the wait must
    // not block then.
    virtual bool HasQueued() = 0;
    // Delivers the next event read from the display; false when none is
    // left.
    virtual bool DeliverNext(EventSink& sink) = 0;
    // A wakeup that brought timer expiries: what rides on the ticks, at no
    // wakeup of its own.
    virtual void OnTick() {}

   protected:
    ~Source() = default;
  };

  // `signals` made first of all, before the connection was opened.
  EventLoop(SignalWatch signals, int display_fd, Source& source);

  void StartTimers(std::span<const TimerSpec> timers);
  // The window is gone: its timers stop and nothing more is delivered.
  void Stop();
  bool stopped() const { return stopped_; }
  // The window is to be unloaded, as if closed from outside.
  void RequestClose() { close_pending_ = true; }
  // Takes a close request that is waiting now (a signal already sent, say).
  bool TakeCloseRequest();

  // Delivers every event already waiting, one at a time; an event operation
  // that pumps (DoEvents) takes the rest nested.
  void Pump(EventSink& sink);
  // Waits for the next event (not at all when one is queued), then delivers
  // what has come.
  void WaitAndDeliver(EventSink& sink);

 private:
  // Polls, up to `timeout_ms` (-1: until something comes), and takes what
  // it finds into the pending flags.
  void Gather(int timeout_ms);
  void DeliverPending(EventSink& sink);

  enum Fd { kDisplay, kSignals, kFirstTimer };

  SignalWatch signals_;
  Source& source_;
  PeriodicTimers timers_;
  std::vector<pollfd> fds_;
  bool close_pending_ = false;
  bool stopped_ = false;
};

// How a Linux backend reports the run-time error and ends the program.
void ReportError(std::string_view line);
[[noreturn]] void Exit(int status);

}  // namespace host::posix
