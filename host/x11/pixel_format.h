// Colours as pixel values of the screen's visual.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace host::x11 {

struct Rgb {
  std::uint8_t red, green, blue;
};

// The form host's colour &H00BBGGRR.
constexpr Rgb FromBackColor(std::uint32_t bgr) {
  return {static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
          static_cast<std::uint8_t>((bgr >> 16) & 0xFF)};
}

// A TrueColor visual's channel masks; any other visual is the run-time error
// (every screen this runs on, Xvfb's included, is TrueColor).
class PixelFormat {
 public:
  explicit PixelFormat(const Visual* visual);
  unsigned long Pixel(Rgb colour) const;

 private:
  unsigned long red_mask_, green_mask_, blue_mask_;
};

}  // namespace host::x11
