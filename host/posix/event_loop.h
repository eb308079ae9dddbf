// The event loop of the Linux backends: one poll over the display
// connection, the ending signals and the timers, and the order in which what
// it finds is delivered (the display's events, then a close request, then the
// timers' ticks). The backend gives it only what differs between servers: its
// descriptor, how to read and dispatch it, and what it has queued. The loop is
// made for its backend's type, so that none of those calls, made several
// times a tick, goes through a virtual function.
#pragma once

#include <poll.h>

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "host/platform.h"
#include "host/posix/event_wait.h"
#include "host/posix/periodic_timers.h"
#include "host/posix/signal_watch.h"

namespace host::posix {

// `Source` is the backend's display connection, as the loop sees it:
//   short BeforePoll(bool waiting): the poll events to wait for on the
//     display's descriptor (0: wake only for a hang-up); `waiting`: the loop
//     is about to wait, not only to look at what has come, so what is
//     buffered must go out first.
//   void AfterPoll(short revents): after every poll, whatever it found;
//     `revents` is 0 when the display was not ready.
//   bool HasQueued(): events have been read but not yet delivered, so the
//     wait must not block.
//   bool DeliverNext(EventSink&): delivers the next event read from the
//     display; false when none is left.
//   void OnTick(): a wakeup brought timer expiries; what rides on the ticks,
//     at no wakeup of its own.
template <typename Source>
class EventLoop {
 public:
  // `signals` made first of all, before the connection was opened.
  EventLoop(SignalWatch signals, int display_fd, Source& source)
      : signals_(std::move(signals)),
        source_(source),
        // The signalfd comes with the first wait; poll skips a negative fd.
        fds_{{display_fd, POLLIN, 0}, {-1, POLLIN, 0}} {}

  void StartTimers(std::span<const TimerSpec> timers) {
    timers_ = PeriodicTimers(timers);
    for (std::size_t i = 0; i < timers_.size(); ++i) fds_.push_back({timers_.fd(i), POLLIN, 0});
  }
  // The window is gone: its timers stop and nothing more is delivered.
  void Stop() {
    stopped_ = true;
    timers_.Stop();
    fds_.resize(kFirstTimer);
  }
  bool stopped() const { return stopped_; }
  // The window is to be unloaded, as if closed from outside.
  void RequestClose() { close_pending_ = true; }
  // Takes a close request that is waiting now (a signal already sent, say).
  bool TakeCloseRequest() {
    Gather(false);
    return std::exchange(close_pending_, false);
  }

  // Delivers every event already waiting, one at a time; an event operation
  // that pumps (DoEvents) takes the rest nested.
  void Pump(EventSink& sink) {
    Gather(false);
    DeliverPending(sink);
  }
  // Delivers what was gathered and is still waiting, without looking for
  // more: for a pump inside the delivery of a wait's events, when the wait
  // has just read all there was.
  void DeliverGathered(EventSink& sink) { DeliverPending(sink); }
  // Waits for the next event (not at all when one is queued), then delivers
  // what has come.
  void WaitAndDeliver(EventSink& sink) {
    Gather(true);
    DeliverPending(sink);
  }

 private:
  enum Fd { kDisplay, kSignals, kFirstTimer };

  // Polls (`waiting`: until something comes, unless something is queued;
  // else not at all) and takes what it finds into the pending flags.
  void Gather(bool waiting) {
    // From the first wait on, the ending signals wait for the loop, which
    // unloads the window; until it, they end the process at once.
    if (fds_[kSignals].fd < 0) fds_[kSignals].fd = signals_.StartWatching();
    fds_[kDisplay].events = source_.BeforePoll(waiting);
    const bool block = waiting && !source_.HasQueued() && !close_pending_;
    const int ready = WaitForEvents(fds_, block ? -1 : 0);
    source_.AfterPoll(ready > 0 ? fds_[kDisplay].revents : 0);
    if (ready == 0) return;
    if ((fds_[kSignals].revents & POLLIN) && signals_.Consume()) close_pending_ = true;
    if (timers_.Gather(std::span(fds_).subspan(kFirstTimer))) source_.OnTick();
  }

  void DeliverPending(EventSink& sink) {
    while (!stopped_) {
      if (source_.DeliverNext(sink)) continue;
      if (std::exchange(close_pending_, false)) {
        sink.Deliver({Event::Kind::Close});
        continue;
      }
      const auto tick = timers_.TakeTick();
      if (!tick) return;
      sink.Deliver(*tick);
    }
  }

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
