#include "host/x11/pixel_format.h"

#include <bit>

#include "host/form_host.h"

namespace host::x11 {
namespace {
// An 8-bit channel scaled to the mask's width and put at its place.
unsigned long Channel(std::uint8_t value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long top = mask >> shift;
  return ((value * top + 127) / 255) << shift;
}
}  // namespace

PixelFormat::PixelFormat(const Visual* visual)
    : red_mask_(visual->red_mask), green_mask_(visual->green_mask), blue_mask_(visual->blue_mask) {
  if (visual->c_class != TrueColor) RunTimeError("the screen is not a TrueColor screen");
}

unsigned long PixelFormat::Pixel(Rgb colour) const {
  return Channel(colour.red, red_mask_) | Channel(colour.green, green_mask_) |
         Channel(colour.blue, blue_mask_);
}

}  // namespace host::x11
