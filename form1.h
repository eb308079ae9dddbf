// Form1, the program's one window: its state, its controls as the scene
// description names them, and its event operations. The operations live with
// their concern: the start-up gate and Unload in lifecycle/startup_gate.cpp,
// the dismissal watch in lifecycle/dismissal_watch.cpp, the wing-beat in
// display/wing_beat.cpp and the flight in display/flight.cpp.
#pragma once

#include <cstdint>
#include <optional>

#include "display/frames/wing_beat.h"
#include "host/form_host.h"

class Form1 final : public host::Form {
 public:
  Form1();

  // State, in this order; it lives as long as the window.
  std::uint8_t FrameIndex = 0;  // the frame the next wing-beat tick shows
  bool QuitRequested = false;   // only ever set, never cleared
  float StepX = 0;              // twips per flight tick, across
  float StepY = 0;              // twips per flight tick, down

  // Controls, by the names the scene description gives them.
  host::Timer Timer2;  // the flight: moves the sprite and reads the quit request
  host::Timer Timer1;  // the wing-beat: puts the next frame on the sprite
  host::Image Image1;  // the sprite, the one visible picture
  // The hidden frames of the wing-beat.
  host::ControlArray<host::Image, display::kWingBeat.size()> Image3;

  // Event operations.
  void Form_Load() override;
  void Form_Unload(std::int16_t& Cancel) override;
  void Form_Click() override;
  void Form_KeyDown(std::int16_t& KeyCode, std::int16_t& Shift) override;
  void Form_MouseMove(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y) override;
  void Timer1_Timer();
  void Timer2_Timer();

  host::Image* FindImage(std::string_view name, std::int16_t index) override;
  host::Timer* FindTimer(std::string_view name) override;

 private:
  // The pointer's rest position, private to Form_MouseMove; empty until the
  // first movement is seen.
  std::optional<float> RestX;
  std::optional<float> RestY;
};
