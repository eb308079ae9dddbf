/*
 * Binds the two timers to their event operations and resolves the scene's control names to
 * members.
 */
#include "form1.h"

Form1::Form1() : Timer2([this] { Timer2_Timer(); }), Timer1([this] { Timer1_Timer(); }) {}

host::Image* Form1::FindImage(std::string_view name, std::int16_t index) {
  if (name == "Image1" && index == host::kNoIndex) return &Image1;
  // Tested before Image3 is indexed, so a bad index gives nullptr, not Image3's own run-time
  // error.
  if (name == "Image3" && index >= 0 && static_cast<std::size_t>(index) < Image3.size())
    return &Image3(index);
  return nullptr;
}

host::Timer* Form1::FindTimer(std::string_view name) {
  if (name == "Timer1") return &Timer1;
  if (name == "Timer2") return &Timer2;
  return nullptr;
}
