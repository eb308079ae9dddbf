// The form's timers as timerfds on the monotonic clock, waited on in the same
// poll as the X connection.
#pragma once

#include <span>
#include <vector>

#include "host/platform.h"
#include "host/x11/unique_fd.h"

namespace host::x11 {

class PeriodicTimers {
 public:
  PeriodicTimers() = default;
  // Starts every timer from the same instant: timers of the same interval
  // then expire together and one wakeup serves them all.
  explicit PeriodicTimers(std::span<const TimerSpec> timers);

  std::size_t size() const { return fds_.size(); }
  int fd(std::size_t index) const { return fds_[index].get(); }
  // True when the timer has expired since the last call. Expiries missed
  // while the process was stopped count once: no burst of ticks.
  bool Consume(std::size_t index) const;
  void Stop() { fds_.clear(); }

 private:
  std::vector<UniqueFd> fds_;
};

}  // namespace host::x11
