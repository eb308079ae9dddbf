// The wing-beat: shows the frame first, then advances, so the first tick
// shows frame 0. Frames 5 to 7 repeat 3 to 1 but are ticks of their own.
#include "form1.h"

void Form1::Timer1_Timer() {
  Image1.Picture(Image3(FrameIndex).Picture());
  FrameIndex = host::ToByte(host::AddInteger(FrameIndex, 1));
  if (FrameIndex >= Image3.size()) FrameIndex = 0;
}
