/*
 * Turns timerfd expiries into events in two steps: Gather reads the descriptors poll found
 * readable and marks their slots in expired_, then repeated TakeTick calls turn the marks into
 * events one by one. One index serves fds_, expired_ and the polled array, and becomes the event's
 * timer number.
 */
#include "host/posix/periodic_timers.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

#include "host/posix/system_error.h"

namespace host::posix {
namespace {
timespec Add(timespec time, int ms) {
  // Adding 1500 ms to 2 s 700,000,000 ns gives 3 s 1,200,000,000 ns, which the carry below makes 4
  // s 200,000,000 ns.
  time.tv_sec += ms / 1000;
  time.tv_nsec += static_cast<long>(ms % 1000) * 1'000'000L;
  if (time.tv_nsec >= 1'000'000'000L) {
    time.tv_nsec -= 1'000'000'000L;
    ++time.tv_sec;
  }
  return time;
}

timespec Interval(int ms) { return Add(timespec{}, ms); }
}  // namespace

PeriodicTimers::PeriodicTimers(std::span<const TimerSpec> timers) {
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (const TimerSpec& timer : timers) {
    UniqueFd fd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    if (!fd) SystemFailure("cannot create a timer");
    // An interval of 0 is a timer that never fires, as on the form host.
    const itimerspec setting{Interval(timer.interval_ms), Add(start, timer.interval_ms)};
    if (timer.interval_ms > 0 &&
        timerfd_settime(fd.get(), TFD_TIMER_ABSTIME, &setting, nullptr) != 0)
      SystemFailure("cannot start a timer");
    fds_.push_back(std::move(fd));
  }
  expired_.assign(fds_.size(), 0);
}

bool PeriodicTimers::Consume(std::size_t index) const {
  // The read resets the timerfd's count, so the descriptor stops polling readable; with no expiry
  // waiting it fails at once, being non-blocking.
  std::uint64_t expirations = 0;
  return read(fds_[index].get(), &expirations, sizeof expirations) == sizeof expirations &&
         expirations > 0;
}

bool PeriodicTimers::Gather(std::span<const pollfd> polled) {
  bool any = false;
  for (std::size_t i = 0; i < expired_.size() && i < polled.size(); ++i) {
    if ((polled[i].revents & POLLIN) && Consume(i)) {
      expired_[i] = 1;
      any = true;
    }
  }
  return any;
}

std::optional<Event> PeriodicTimers::TakeTick() {
  for (std::size_t i = 0; i < expired_.size(); ++i) {
    if (expired_[i]) {
      expired_[i] = 0;
      Event tick{Event::Kind::Timer};
      tick.timer = static_cast<int>(i);
      return tick;
    }
  }
  return std::nullopt;
}

}  // namespace host::posix
