// A decoded picture as the X11 host draws it: a server-side pixmap holding the
// picture already composited on the window's background, with a margin of
// background all round. A sprite that moves by less than the margin is then
// redrawn, old place and new, by one copy from this pixmap.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "host/form_host.h"
#include "host/x11/pixel_format.h"
#include "host/x11/x_resources.h"

namespace host::x11 {

class SpritePicture final : public PictureImage {
 public:
  // Pixels: 0xAARRGGBB, row by row; alpha 0 is transparent.
  SpritePicture(int width_px, int height_px, std::vector<std::uint32_t> argb);

  static constexpr int kMargin = 16;  // pixels; a flight step is 4 or 7 at 96 dpi

  // Makes the pixmap, once the background is known, and drops the pixels.
  // The pixmap has the window's visual and depth (a window given to the saver
  // need not have the screen's default ones).
  void Prepare(Display* display, GC gc, Visual* visual, int depth, const PixelFormat& format,
               Rgb background);
  Pixmap pixmap() const { return pixmap_.get(); }

 private:
  std::vector<std::uint32_t> argb_;
  PixmapHandle pixmap_;
};

}  // namespace host::x11
