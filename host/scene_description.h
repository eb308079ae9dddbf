// The shape of a scene description: one record for the window, then one for
// each control in the stored order. Pictures are picture records in one blob
// (length, "lt", zero, picture length N, N bytes); a control refers to its
// record by offset, and the host reads it with full bounds checks.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace host {

struct WindowRecord {
  std::string_view name;
  std::string_view caption;
  std::uint32_t back_color;  // &H00BBGGRR&
  std::int16_t border_style;
  std::int16_t window_state;
  bool max_button;
  bool min_button;
  bool show_in_taskbar;
  std::int16_t start_up_position;
  float client_left, client_top, client_width, client_height;  // twips, design
};

enum class ControlKind { Timer, Image };

inline constexpr std::int16_t kNoIndex = -1;    // not an element of a control array
inline constexpr std::int32_t kNoPicture = -1;  // the control has no picture setting

struct ControlRecord {
  std::string_view name;
  std::int16_t index;  // element of a control array, or kNoIndex
  ControlKind kind;
  float left, top;      // twips
  float width, height;  // twips; images only
  bool visible;
  std::int32_t interval;        // milliseconds; timers only
  std::int32_t picture_offset;  // into SceneDescription::pictures, or kNoPicture
};

struct SceneDescription {
  WindowRecord window;
  std::span<const ControlRecord> controls;
  std::span<const std::uint8_t> pictures;
};

}  // namespace host
