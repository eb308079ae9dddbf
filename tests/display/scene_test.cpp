/*
 * Checks the stored scene first as plain data from display::Scene(), then as the form a started
 * Session builds from it. The data tests compare the window and the controls field by field, with
 * the order of the controls as part of the result. The form tests read frames and timer ticks back
 * through the session, so Start() has to succeed before the form is touched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/scene.h"
#include "tests/support/session.h"

namespace {

TEST(Scene, WindowRecord) {
  const host::WindowRecord& w = display::Scene().window;
  EXPECT_EQ(w.name, "Form1");
  EXPECT_EQ(w.caption, "Flitterpane");
  EXPECT_EQ(w.back_color, 0x00C0C0C0u);
  EXPECT_EQ(w.border_style, 0);
  EXPECT_EQ(w.window_state, 2);
  EXPECT_FALSE(w.max_button);
  EXPECT_FALSE(w.min_button);
  EXPECT_FALSE(w.show_in_taskbar);
  EXPECT_EQ(w.start_up_position, 3);
  EXPECT_EQ(w.client_width, 6915);
  EXPECT_EQ(w.client_height, 4845);
}

struct Expected {
  const char* name;
  // -1 marks a control outside an array; the elements of Image3 carry 0 to 7.
  std::int16_t index;
  host::ControlKind kind;
  float left, top, width, height;
  bool visible;
  int interval;
};

TEST(Scene, ControlsInTheirStoredOrder) {
  using K = host::ControlKind;
  // Rows are matched by position, so a reordered scene fails even with its fields unchanged.
  // Image3 is stored from element 7 down to 0.
  const std::vector<Expected> expected{
      {"Timer2", -1, K::Timer, 90, 495, 0, 0, false, 200},
      {"Timer1", -1, K::Timer, 90, 45, 0, 0, false, 200},
      {"Image1", -1, K::Image, 2700, 1530, 1050, 780, true, 0},
      {"Image3", 7, K::Image, 5625, 3960, 750, 750, false, 0},
      {"Image3", 6, K::Image, 4905, 3915, 750, 750, false, 0},
      {"Image3", 5, K::Image, 4140, 3915, 750, 750, false, 0},
      {"Image3", 4, K::Image, 3420, 3960, 750, 750, false, 0},
      {"Image3", 3, K::Image, 2610, 3960, 750, 750, false, 0},
      {"Image3", 2, K::Image, 1980, 4005, 750, 750, false, 0},
      {"Image3", 1, K::Image, 1035, 3960, 750, 750, false, 0},
      {"Image3", 0, K::Image, 135, 3960, 750, 750, false, 0},
  };
  const auto controls = display::Scene().controls;
  // A different count has to stop the test here, because the loop indexes controls by the length
  // of expected.
  ASSERT_EQ(controls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const host::ControlRecord& c = controls[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(std::string(e.name) + "(" + std::to_string(e.index) + ")");
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.index, e.index);
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(c.left, e.left);
    EXPECT_EQ(c.top, e.top);
    if (c.kind == K::Image) {
      EXPECT_EQ(c.width, e.width);
      EXPECT_EQ(c.height, e.height);
      EXPECT_EQ(c.visible, e.visible);
      // Image1 alone must lack a picture, and each Image3 element must have one. The std::string
      // makes this a comparison of text, not of pointers.
      EXPECT_EQ(c.picture_offset == host::kNoPicture, e.name == std::string("Image1"));
    } else {
      EXPECT_EQ(c.interval, e.interval);
    }
  }
}

TEST(Scene, BuiltFormHoldsEightFramesOfWhichThreeRepeat) {
  Session s;
  ASSERT_TRUE(s.Start());
  auto file = [&](int i) {
    return static_cast<const host::sim::SimPicture*>(
               s.form->Image3(static_cast<std::int16_t>(i)).Picture().Image())
        ->file;
  };
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(s.form->Image3(static_cast<std::int16_t>(i)).Visible());
    EXPECT_EQ(s.form->Image3(static_cast<std::int16_t>(i)).Width(), 750);
  }
  // By file the frames run 0 1 2 3 4 3 2 1, there and back, so eight elements share five files.
  EXPECT_EQ(file(5), file(3));
  EXPECT_EQ(file(6), file(2));
  EXPECT_EQ(file(7), file(1));
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) EXPECT_NE(file(i), file(j)) << i << " " << j;
}

TEST(Scene, BothTimersTickEvery200msFromTheBuild) {
  Session r;
  ASSERT_TRUE(r.Start());
  ASSERT_TRUE(r.RunUntil(199));
  // RunUntil includes what is due at its end time: nothing at 199, one tick of each timer at 200.
  EXPECT_EQ(r.sim.ticks("Timer1") + r.sim.ticks("Timer2"), 0);
  ASSERT_TRUE(r.RunUntil(200));
  EXPECT_EQ(r.sim.ticks("Timer1"), 1);
  EXPECT_EQ(r.sim.ticks("Timer2"), 1);
}

}  // namespace
