/*
 * Gives each timer its own timerfd, with an absolute first expiry and a repeat interval, and reads
 * the expiries without blocking. The descriptors keep the order of the specs, so an index names
 * the same timer in both.
 */
#include "host/x11/periodic_timers.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

namespace host::x11 {
namespace {
timespec Add(timespec time, int ms) {
  time.tv_sec += ms / 1000;
  time.tv_nsec += static_cast<long>(ms % 1000) * 1'000'000L;
  // Both parts are below a second, so one carry is enough: 0.7 s plus 1500 ms is 1 s and 1200
  // million ns, which becomes 2.2 s.
  if (time.tv_nsec >= 1'000'000'000L) {
    time.tv_nsec -= 1'000'000'000L;
    ++time.tv_sec;
  }
  return time;
}

timespec Interval(int ms) { return Add(timespec{}, ms); }

[[noreturn]] void Fail(const char* what) {
  RunTimeError(std::string(what) + ": " + std::strerror(errno));
}
}  // namespace

PeriodicTimers::PeriodicTimers(std::span<const TimerSpec> timers) {
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (const TimerSpec& timer : timers) {
    UniqueFd fd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    if (!fd) Fail("cannot create a timer");
    // An interval of 0 is a timer that never fires, as on the form host.
    const itimerspec setting{Interval(timer.interval_ms), Add(start, timer.interval_ms)};
    if (timer.interval_ms > 0 &&
        timerfd_settime(fd.get(), TFD_TIMER_ABSTIME, &setting, nullptr) != 0)
      Fail("cannot start a timer");
    // Kept even when not started, or the later indexes would shift.
    fds_.push_back(std::move(fd));
  }
}

bool PeriodicTimers::Consume(std::size_t index) const {
  std::uint64_t expirations = 0;
  if (index >= fds_.size()) return false;
  // A read before any expiry fails with EAGAIN and gives false; a successful one resets the
  // kernel's count.
  return read(fds_[index].get(), &expirations, sizeof expirations) == sizeof expirations &&
         expirations > 0;
}

}  // namespace host::x11
