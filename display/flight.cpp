// The flight tick, which also carries the regular quit check. The edge tests
// come after the move and look at the position only; the position is never
// clamped, so on a turning tick the sprite stands up to one step beyond the
// edge and comes back on the next.
#include "form1.h"

void Form1::Timer2_Timer() {
  host::DoEvents();
  if (QuitRequested) host::End();

  Image1.Left(host::Add(Image1.Left(), StepX));
  Image1.Top(host::Add(Image1.Top(), StepY));

  // Both comparisons are always made, as plain reads of the properties.
  {
    const float limit = host::Subtract(ScaleWidth(), Image1.Width());
    const bool before_left_edge = Image1.Left() < 0.0F;
    const bool past_right_edge = limit < Image1.Left();
    if (before_left_edge | past_right_edge) StepX = host::Negate(StepX);
  }
  {
    const float limit = host::Subtract(ScaleHeight(), Image1.Height());
    const bool above_top_edge = Image1.Top() < 0.0F;
    const bool below_bottom_edge = limit < Image1.Top();
    if (above_top_edge | below_bottom_edge) StepY = host::Negate(StepY);
  }
}
