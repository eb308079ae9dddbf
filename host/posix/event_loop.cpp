#include "host/posix/event_loop.h"

#include <utility>

#include "host/diagnostics.h"
#include "host/posix/event_wait.h"
#include "host/posix/program_exit.h"

namespace host::posix {

EventLoop::EventLoop(SignalWatch signals, int display_fd, Source& source)
    : signals_(std::move(signals)),
      source_(source),
      // The signalfd comes with the first wait; poll skips a negative fd.
      fds_{{display_fd, POLLIN, 0}, {-1, POLLIN, 0}} {}

void EventLoop::StartTimers(std::span<const TimerSpec> timers) {
  timers_ = PeriodicTimers(timers);
  for (std::size_t i = 0; i < timers_.size(); ++i) fds_.push_back({timers_.fd(i), POLLIN, 0});
}

void EventLoop::Stop() {
  stopped_ = true;
  timers_.Stop();
  fds_.resize(kFirstTimer);
}

bool EventLoop::TakeCloseRequest() {
  Gather(0);
  return std::exchange(close_pending_, false);
}

void EventLoop::Pump(EventSink& sink) {
  Gather(0);
  DeliverPending(sink);
}

void EventLoop::WaitAndDeliver(EventSink& sink) {
  Gather(-1);
  DeliverPending(sink);
}

void EventLoop::Gather(int timeout_ms) {
  // From the first wait on, the ending signals wait for the loop, which
  // unloads the window; until it, they end the process at once.
  if (fds_[kSignals].fd < 0) fds_[kSignals].fd = signals_.StartWatching();
  fds_[kDisplay].events = source_.BeforePoll();
  if (source_.HasQueued() || close_pending_) timeout_ms = 0;
  const int ready = WaitForEvents(fds_, timeout_ms);
  source_.AfterPoll(ready > 0 ? fds_[kDisplay].revents : 0);
  if (ready == 0) return;
  if ((fds_[kSignals].revents & POLLIN) && signals_.Consume()) close_pending_ = true;
  if (timers_.Gather(std::span(fds_).subspan(kFirstTimer))) source_.OnTick();
}

void EventLoop::DeliverPending(EventSink& sink) {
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

void ReportError(std::string_view line) { WriteToStandardError(line); }

void Exit(int status) { throw ProgramExit{status}; }

}  // namespace host::posix
