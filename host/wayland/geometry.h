// Sizes, scales and colours as the Wayland host reckons them.
#pragma once

#include <cstdint>
#include <optional>

namespace host::wayland {

// A surface's size in surface coordinates (the compositor's logical pixels).
struct LogicalSize {
  int width = 0, height = 0;
  bool operator==(const LogicalSize&) const = default;
};

// The scale of the output the window is on: an integer (wl_output), or the
// compositor's preferred fractional scale when it offers one.
struct DisplayScale {
  int integer = 1;
  double fractional = 0;  // 0: none
  double value() const { return fractional > 0 ? fractional : integer; }
  bool operator==(const DisplayScale&) const = default;
};

// wp_fractional_scale_v1's preferred scale, which the compositor sends in
// 120ths; 0 names no scale.
inline std::optional<double> ScaleFrom120ths(std::uint32_t value) {
  if (value == 0) return std::nullopt;
  return value / 120.0;
}

// 0xRRGGBB from a form's BackColor (&H00BBGGRR&).
inline std::uint32_t RgbFromBackColor(std::uint32_t back_color) {
  return ((back_color & 0xFF) << 16) | (back_color & 0xFF00) | ((back_color >> 16) & 0xFF);
}

}  // namespace host::wayland
