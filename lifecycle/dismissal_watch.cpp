// The dismissal watch only records that the user is back; the gate's check
// and each flight tick act on it.
#include "form1.h"

namespace {
// An empty rest value counts as 0, so does a number equal to 0.
bool CountsAsZero(const std::optional<float>& value) { return !value || *value == 0.0F; }
}  // namespace

void Form1::Form_Click() { QuitRequested = true; }

void Form1::Form_KeyDown(std::int16_t& KeyCode, std::int16_t& Shift) {
  (void)KeyCode;
  (void)Shift;
  QuitRequested = true;
}

void Form1::Form_MouseMove(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y) {
  (void)Button;
  (void)Shift;
  // A rest place of (0, 0) is taken again: the top-left corner is where a
  // pointer that was never seen reads as resting.
  if (CountsAsZero(RestX) && CountsAsZero(RestY)) {
    RestX = X;
    RestY = Y;
    return;
  }
  if (X != *RestX || Y != *RestY) QuitRequested = true;
}
