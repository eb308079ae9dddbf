/*
 * Composites a decoded picture once, on the client's side, and uploads it as a pixmap that can be
 * copied to the window without any blending. The constructor checks and keeps the pixels; Prepare
 * blends them with the background, adds the margin, and then gives them up.
 */
#include "host/x11/sprite_picture.h"

#include <X11/Xutil.h>

#include <memory>

namespace host::x11 {
namespace {
std::uint8_t Blend(std::uint32_t over, std::uint8_t under, std::uint32_t alpha) {
  // Adding 127 rounds to the nearest value: 200 over 100 at alpha 127 is 38200 / 255, about 149.8,
  // and gives 150 instead of 149. Alpha 0 and 255 return the under and over values exactly.
  return static_cast<std::uint8_t>((over * alpha + under * (255 - alpha) + 127) / 255);
}

Rgb OnBackground(std::uint32_t argb, Rgb background) {
  const std::uint32_t alpha = argb >> 24;
  return {Blend((argb >> 16) & 0xFF, background.red, alpha),
          Blend((argb >> 8) & 0xFF, background.green, alpha),
          Blend(argb & 0xFF, background.blue, alpha)};
}

// The image's pixel buffer belongs to a vector, so only the XImage header is
// Xlib's to free.
struct ImageHeaderFree {
  void operator()(XImage* image) const {
    // XDestroyImage would also free the data it points to.
    image->data = nullptr;
    XDestroyImage(image);
  }
};
}  // namespace

SpritePicture::SpritePicture(int width_px, int height_px, std::vector<std::uint32_t> argb)
    : PictureImage(width_px, height_px), argb_(std::move(argb)) {
  if (width_px <= 0 || height_px <= 0 ||
      argb_.size() != static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px))
    RunTimeError("bad picture: its size does not match its pixels");
}

void SpritePicture::Prepare(Display* display, GC gc, Visual* visual, int depth,
                            const PixelFormat& format, Rgb background) {
  // A second call must stop here, since the first one emptied argb_.
  if (pixmap_.get() != None) return;
  const int screen = DefaultScreen(display);
  const int full_width = width + 2 * kMargin;
  const int full_height = height + 2 * kMargin;
  std::unique_ptr<XImage, ImageHeaderFree> image(
      XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                   static_cast<unsigned>(full_width), static_cast<unsigned>(full_height), 32, 0));
  if (!image) RunTimeError("out of memory for a picture");
  // Xlib works out the padded row length when the image is created without data, so the buffer can
  // be sized only afterwards.
  std::vector<char> buffer(static_cast<std::size_t>(image->bytes_per_line) *
                           static_cast<std::size_t>(full_height));
  image->data = buffer.data();
  const unsigned long background_pixel = format.Pixel(background);
  for (int y = 0; y < full_height; ++y) {
    for (int x = 0; x < full_width; ++x) {
      const int px = x - kMargin;
      const int py = y - kMargin;
      const bool inside = px >= 0 && px < width && py >= 0 && py < height;
      XPutPixel(image.get(), x, y,
                inside ? format.Pixel(OnBackground(
                             argb_[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(px)],
                             background))
                       : background_pixel);
    }
  }
  pixmap_ = PixmapHandle(
      display,
      XCreatePixmap(display, RootWindow(display, screen), static_cast<unsigned>(full_width),
                    static_cast<unsigned>(full_height), static_cast<unsigned>(depth)));
  XPutImage(display, pixmap_.get(), gc, image.get(), 0, 0, 0, 0, static_cast<unsigned>(full_width),
            static_cast<unsigned>(full_height));
  // Swapping with an empty vector releases the memory, which clear() would keep as capacity.
  std::vector<std::uint32_t>().swap(argb_);
}

}  // namespace host::x11
