// The timers on real timerfds: what one poll finds comes out as ticks in the
// timers' order, each once, however long the process slept past them.
#include "host/posix/periodic_timers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {
using host::posix::PeriodicTimers;
using namespace std::chrono_literals;

std::vector<pollfd> PollSet(const PeriodicTimers& timers) {
  std::vector<pollfd> fds;
  for (std::size_t i = 0; i < timers.size(); ++i) fds.push_back({timers.fd(i), POLLIN, 0});
  return fds;
}

std::vector<int> TicksTaken(PeriodicTimers& timers) {
  std::vector<int> ticks;
  while (const auto tick = timers.TakeTick()) ticks.push_back(tick->timer);
  return ticks;
}

TEST(PeriodicTimers, TicksDueTogetherComeInTimerOrderOnceEach) {
  // The same interval from the same start: they expire together. An
  // interval of 0 never fires.
  const host::TimerSpec wanted[] = {{"Timer2", 20}, {"Never", 0}, {"Timer1", 20}};
  PeriodicTimers timers(wanted);
  std::this_thread::sleep_for(100ms);  // five periods missed: one tick each
  std::vector<pollfd> fds = PollSet(timers);
  ASSERT_GT(poll(fds.data(), fds.size(), 1000), 0);
  EXPECT_TRUE(timers.Gather(fds));
  EXPECT_EQ(TicksTaken(timers), (std::vector<int>{0, 2}));

  // Nothing read since: the same poll result brings no second tick.
  EXPECT_FALSE(timers.Gather(fds));
  EXPECT_TRUE(TicksTaken(timers).empty());
}

TEST(PeriodicTimers, StoppedTimersTickNoMore) {
  const host::TimerSpec wanted[] = {{"Timer1", 10}};
  PeriodicTimers timers(wanted);
  std::vector<pollfd> fds = PollSet(timers);
  ASSERT_EQ(poll(fds.data(), fds.size(), 1000), 1);
  ASSERT_TRUE(timers.Gather(fds));
  timers.Stop();
  EXPECT_FALSE(timers.TakeTick().has_value());
  EXPECT_FALSE(timers.Gather(fds));
}

}  // namespace
