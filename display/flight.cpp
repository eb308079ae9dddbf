// The flight tick, which also carries the regular quit check. The edge tests
// come after the move; the position is never clamped, so on a turning tick
// the sprite stands up to one step beyond the edge and comes back on the next.
// A step turns only while it carries the sprite further out: a sprite that a
// shrinking window left more than one step beyond an edge then walks back in,
// where turning on the position alone would turn it on every tick and keep it
// out of sight.
#include "form1.h"

void Form1::Timer2_Timer() {
  host::DoEvents();
  if (QuitRequested) host::End();

  Image1.Left(host::Add(Image1.Left(), StepX));
  Image1.Top(host::Add(Image1.Top(), StepY));

  // Both comparisons are always made, as plain reads of the properties.
  {
    const float limit = host::Subtract(ScaleWidth(), Image1.Width());
    const bool out_past_left_edge = (Image1.Left() < 0.0F) & (StepX < 0.0F);
    const bool out_past_right_edge = (limit < Image1.Left()) & (0.0F < StepX);
    if (out_past_left_edge | out_past_right_edge) StepX = host::Negate(StepX);
  }
  {
    const float limit = host::Subtract(ScaleHeight(), Image1.Height());
    const bool out_past_top_edge = (Image1.Top() < 0.0F) & (StepY < 0.0F);
    const bool out_past_bottom_edge = (limit < Image1.Top()) & (0.0F < StepY);
    if (out_past_top_edge | out_past_bottom_edge) StepY = host::Negate(StepY);
  }
}
