// Twips, the unit of every place and size the program sees, and the one
// conversion of them to a backend's pixels.
#pragma once

namespace host {

inline constexpr double kTwipsPerInch = 1440;
// What a display reports that has no dots-per-inch of its own, and what a
// Wayland compositor's logical pixel is.
inline constexpr double kDefaultDpi = 96;

inline float TwipsPerPixelAt(double dpi) { return static_cast<float>(kTwipsPerInch / dpi); }

// Rounded to the nearest pixel, halves away from zero: places are kept in
// twips exactly, so the rounding never adds up from tick to tick. Widened to
// double, a float's quotient plus one half is exact, so this is lround's
// result without libm's call, made several times a tick.
inline int TwipsToPixels(float twips, float twips_per_pixel) {
  const double pixels = twips / twips_per_pixel;
  return static_cast<int>(pixels < 0 ? pixels - 0.5 : pixels + 0.5);
}

}  // namespace host
