/*
 * Drives the form on simulated time and checks what each Timer1 tick does to Image1: which frame
 * it shows, what size it takes and that it stays in place. Pictures are compared by the id of the
 * simulated picture behind them. Timer offsets and the pixel scale are set before Start().
 */
#include <gtest/gtest.h>

#include "tests/support/session.h"

namespace {

int ShownPictureId(const Session& s) {
  const auto* picture = static_cast<const host::sim::SimPicture*>(s.form->Image1.Picture().Image());
  // -1 stands for a blank sprite, so a missing picture fails the comparison instead of being
  // dereferenced.
  return picture ? picture->id : -1;
}

int FramePictureId(const Session& s, int frame) {
  return static_cast<const host::sim::SimPicture*>(
             s.form->Image3(static_cast<std::int16_t>(frame)).Picture().Image())
      ->id;
}

TEST(WingBeat, ShowsTheFramesInOrderAndWraps) {
  Session s("/S");
  s.sim.SetTimerOffset("Timer2", 100);
  ASSERT_TRUE(s.Start());
  for (int tick = 1; tick <= 17; ++tick) {
    ASSERT_TRUE(s.RunUntil(tick * 200));
    ASSERT_EQ(s.sim.ticks("Timer1"), tick);
    // FrameIndex already names the next frame: tick 8 shows frame 7 and leaves 0, tick 9 shows
    // frame 0 and leaves 1. Seventeen ticks cover two wraps.
    EXPECT_EQ(ShownPictureId(s), FramePictureId(s, (tick - 1) % 8)) << "tick " << tick;
    EXPECT_EQ(s.form->FrameIndex, tick % 8) << "tick " << tick;
  }
}

TEST(WingBeat, SpriteIsBlankAtItsDesignSizeUntilTheFirstTick) {
  Session s("/S");
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntil(199));
  EXPECT_FALSE(s.form->Image1.Picture());
  EXPECT_EQ(s.form->Image1.Width(), 1050);
  EXPECT_EQ(s.form->Image1.Height(), 780);
  EXPECT_EQ(s.form->Image1.Left(), 2700);
  EXPECT_EQ(s.form->Image1.Top(), 1530);
}

TEST(WingBeat, FrameGivesTheSpriteItsSizeAndLeavesItsPlace) {
  struct DpiCase {
    float twips_per_pixel;
    float size;
  };
  // Each size is 50 pixels in twips: 50 * 15 = 750, 50 * 12 = 600, 50 * 10 = 500.
  for (DpiCase c : {DpiCase{15, 750}, DpiCase{12, 600}, DpiCase{10, 500}}) {
    Session s("/S");
    s.sim.SetTwipsPerPixel(c.twips_per_pixel);
    s.sim.SetTimerOffset("Timer2", 100);
    ASSERT_TRUE(s.Start());
    for (int tick = 1; tick <= 9; ++tick) {
      // Stopping 1 ms before the tick leaves only Timer1 due in the interval, as the offset puts
      // Timer2 100 ms away from it.
      ASSERT_TRUE(s.RunUntil(tick * 200 - 1));
      const float left = s.form->Image1.Left(), top = s.form->Image1.Top();
      ASSERT_TRUE(s.RunUntil(tick * 200));
      EXPECT_EQ(s.form->Image1.Left(), left);
      EXPECT_EQ(s.form->Image1.Top(), top);
      EXPECT_EQ(s.form->Image1.Width(), c.size);
      EXPECT_EQ(s.form->Image1.Height(), c.size);
    }
  }
}

TEST(WingBeat, MissingFrameIsTheRunTimeError) {
  Session s("/S");
  ASSERT_TRUE(s.Start());
  // The array ends at element 7, so 8 is the first index without a frame.
  s.form->FrameIndex = 8;
  EXPECT_THROW(s.form->Timer1_Timer(), host::sim::Exited);
  EXPECT_EQ(s.sim.error_line(),
            "Flitterpane: run-time error: control array element does not exist");
  EXPECT_EQ(s.sim.exit_status(), 1);
}

}  // namespace
