// The event wait against a real signal: the saver's own loop meets no signal
// handler (its ending signals are blocked and read from a signalfd, and a
// stop and continue restarts poll in the kernel), so EINTR cannot be made to
// happen in the running saver from outside; here a handler interrupts the
// wait itself. The other failures are tried on the running saver.
#include "host/posix/event_wait.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::atomic<int> interruptions{0};
void Count(int) { ++interruptions; }

TEST(WaitForEvents, AnInterruptingSignalIsNoEventAndTheWaitGoesOn) {
  // Without SA_RESTART; poll is never restarted after a handler anyway.
  struct sigaction count {
  }, old{};
  count.sa_handler = Count;
  ASSERT_EQ(sigaction(SIGUSR1, &count, &old), 0);
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pthread_t waiter = pthread_self();
  std::thread other([&] {
    std::this_thread::sleep_for(100ms);
    pthread_kill(waiter, SIGUSR1);
    std::this_thread::sleep_for(100ms);
    (void)!write(pipe_fds[1], "x", 1);
  });
  pollfd readable{pipe_fds[0], POLLIN, 0};
  const int ready = host::posix::WaitForEvents({&readable, 1}, -1);
  other.join();
  EXPECT_EQ(interruptions, 1);
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(readable.revents & POLLIN);
  sigaction(SIGUSR1, &old, nullptr);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

}  // namespace
