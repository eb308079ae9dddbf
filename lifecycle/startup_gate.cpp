// The start-up gate and the one thing Unload does. The normal way out is not
// here: a quit request ends the program at once (End), which never raises
// Unload, so the pointer is not shown again by the program itself.
#include "form1.h"

void Form1::Form_Load() {
  StepX = 50;
  StepY = 100;
  // A second copy must not look at its command line at all.
  if (host::PrevInstance()) {
    host::Unload(*this);
    return;
  }
  if (host::UCase(host::Left(host::Command(), 2)) != "/S") {
    host::Unload(*this);
    return;
  }
  Show();
  host::ShowCursor(0);
  host::DoEvents();
  // A key already waiting when the window came up must end the run before
  // any timer tick does.
  if (QuitRequested) host::End();
}

void Form1::Form_Unload(std::int16_t& Cancel) {
  (void)Cancel;
  host::ShowCursor(-1);
}
