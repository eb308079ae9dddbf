/*
 * Describes the window and its eleven controls as fixed tables, which Scene() joins with the
 * picture blob. The host walks the controls in order and looks each up on the form by name, so
 * Timer2 becomes timer 0 and Timer1 timer 1.
 */
#include "display/scene.h"

#include <array>

#include "display/frames/frame_records.h"

namespace display {
namespace {
using host::ControlKind;
using host::ControlRecord;
using host::kNoIndex;
using host::kNoPicture;

constexpr host::WindowRecord kForm1{
    .name = "Form1",
    .caption = "Flitterpane",
    .back_color = 0x00C0C0C0,  // light grey
    .border_style = 0,         // no border, no title bar
    .window_state = 2,         // maximized: covers the screen
    .max_button = false,
    .min_button = false,
    .show_in_taskbar = false,
    .start_up_position = 3,
    .client_left = 0,
    .client_top = 0,
    .client_width = 6915,
    .client_height = 4845,
};

constexpr ControlRecord Timer(std::string_view name, float left, float top) {
  // Both timers tick every 200 ms, so a beat of eight frames takes 1.6 s.
  return {name, kNoIndex, ControlKind::Timer, left, top, 0, 0, false, 200, kNoPicture};
}

// A hidden frame holder; its place has no effect, as it is never drawn.
ControlRecord Frame(std::int16_t index, float left, float top) {
  return {"Image3", index, ControlKind::Image,        left, top, 750, 750,
          false,    0,     kFrameRecordOffsets[index]};
}

// kFrameRecordOffsets is a compile-time constant, so it is already filled when this table is
// initialized at start-up. Image1 keeps 1050 by 780 twips only until its first frame resizes it.
const std::array<ControlRecord, 11> kControls{
    Timer("Timer2", 90, 495),
    Timer("Timer1", 90, 45),
    ControlRecord{"Image1", kNoIndex, ControlKind::Image, 2700, 1530, 1050, 780, true, 0,
                  kNoPicture},
    Frame(7, 5625, 3960),
    Frame(6, 4905, 3915),
    Frame(5, 4140, 3915),
    Frame(4, 3420, 3960),
    Frame(3, 2610, 3960),
    Frame(2, 1980, 4005),
    Frame(1, 1035, 3960),
    Frame(0, 135, 3960),
};
}  // namespace

const host::SceneDescription& Scene() {
  static const host::SceneDescription scene{kForm1, kControls, kPictureBlob};
  return scene;
}

}  // namespace display
