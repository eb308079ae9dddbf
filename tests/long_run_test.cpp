// Days of virtual ticks on the simulated host. Every allocation of the process
// is counted, so the runs also show that a tick allocates nothing and that
// memory cannot grow however long the saver runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "tests/support/session.h"

namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC cannot see that the replaced operator new above is malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr std::int64_t kTicksPerDay = 432'000;

// Runs flight ticks `from` to `to` and checks after each that the steps keep
// their magnitudes and the sprite strays at most one step beyond an edge.
void FlyAndCheck(Session& s, std::int64_t from, std::int64_t to) {
  const float width = s.form->ScaleWidth(), height = s.form->ScaleHeight();
  for (std::int64_t tick = from; tick <= to; ++tick) {
    ASSERT_TRUE(s.RunUntil(tick * 200));
    const Form1& f = *s.form;
    ASSERT_EQ(std::fabs(f.StepX), 50) << tick;
    ASSERT_EQ(std::fabs(f.StepY), 100) << tick;
    ASSERT_TRUE(f.Image1.Left() >= -50 && f.Image1.Left() + f.Image1.Width() <= width + 50) << tick;
    ASSERT_TRUE(f.Image1.Top() >= -100 && f.Image1.Top() + f.Image1.Height() <= height + 100)
        << tick;
    ASSERT_LT(f.FrameIndex, 8) << tick;
  }
  EXPECT_EQ(s.sim.ticks("Timer2"), to);
}

TEST(LongRun, VirtualDayOnAFullHdScreen) {
  Session s;
  s.sim.SetRecording(false);
  ASSERT_TRUE(s.Start());
  FlyAndCheck(s, 1, kTicksPerDay);
  EXPECT_EQ(s.sim.ticks("Timer1"), kTicksPerDay);
}

TEST(LongRun, ThirtyDaysOutOfPhaseAllocateNothing) {
  Session s;
  s.sim.SetRecording(false);
  s.sim.SetInnerSize(1280, 720);
  s.sim.SetTimerOffset("Timer1", 70);
  ASSERT_TRUE(s.Start());
  FlyAndCheck(s, 1, 10);  // past the first frame
  const std::size_t allocated = allocations.load();
  FlyAndCheck(s, 11, 30 * kTicksPerDay);
  EXPECT_EQ(allocations.load(), allocated);
}

}  // namespace
