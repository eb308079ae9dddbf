// The form's timers as timerfds on the monotonic clock, waited on in the same
// poll as the display connection.
#pragma once

#include <poll.h>

#include <optional>
#include <span>
#include <vector>

#include "host/platform.h"
#include "host/posix/unique_fd.h"

namespace host::posix {

class PeriodicTimers {
 public:
  PeriodicTimers() = default;
  // Starts every timer from the same instant: timers of the same interval
  // then expire together and one wakeup serves them all.
  explicit PeriodicTimers(std::span<const TimerSpec> timers);

  std::size_t size() const { return fds_.size(); }
  int fd(std::size_t index) const { return fds_[index].get(); }
  // Takes the expiries of the timers whose descriptors poll found readable
  // (`polled`: one entry a timer, in their order); true when any had
  // expired. Expiries missed while the process was stopped count once: no
  // burst of ticks.
  bool Gather(std::span<const pollfd> polled);
  // The tick of the first timer that has expired, taken off: ticks due
  // together come in the timers' order.
  std::optional<Event> TakeTick();
  void Stop() {
    fds_.clear();
    expired_.clear();
  }

 private:
  bool Consume(std::size_t index) const;

  std::vector<UniqueFd> fds_;
  std::vector<unsigned char> expired_;  // one a timer
};

}  // namespace host::posix
