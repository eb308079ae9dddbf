/*
 * Reads the X screen back and recognises the sprite on it. Capture copies the root window into
 * plain RGB values; Frames decodes the program's own pictures once, over grey, and Find compares a
 * screenshot with them. Both sides must use the same grey for the background, because grey pixels
 * mark what is not sprite. PointerIsBlank asks the server for the cursor image, as a check apart
 * from the screenshots.
 */
#include "tests/x11/screen.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "display/frames/frame_records.h"
#include "host/picture_record.h"
#include "host/x11/gif_decoder.h"

namespace x11_test {
namespace {
struct ImageFree {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
}  // namespace

Screenshot Capture(Display* display) {
  // The root's size now: RandR may have changed it since the connection
  // was opened.
  XWindowAttributes root;
  XGetWindowAttributes(display, DefaultRootWindow(display), &root);
  Screenshot shot{root.width, root.height, {}};
  std::unique_ptr<XImage, ImageFree> image(
      XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(shot.width),
                static_cast<unsigned>(shot.height), AllPlanes, ZPixmap));
  if (!image) throw std::runtime_error("XGetImage failed");
  shot.rgb.resize(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height));
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      shot.rgb[static_cast<std::size_t>(y * shot.width + x)] =
          static_cast<std::uint32_t>(XGetPixel(image.get(), x, y) & 0xFFFFFF);
  return shot;
}

Frames::Frames() {
  const std::span<const std::uint8_t> blob(display::kPictureBlob, display::kPictureBlobSize);
  for (const std::int32_t offset : display::kFrameRecordOffsets) {
    const auto gif =
        host::x11::DecodeGif(host::ReadPictureRecord(blob, static_cast<std::size_t>(offset)));
    // The box starts inside out, left and top at the far edges and right and bottom at 0, so the
    // first drawn pixel sets all four sides.
    Frame frame{gif.width, {}, gif.width, gif.height, 0, 0};
    for (int y = 0; y < gif.height; ++y) {
      for (int x = 0; x < gif.width; ++x) {
        const std::uint32_t argb = gif.argb[static_cast<std::size_t>(y * gif.width + x)];
        // A fully transparent pixel becomes the background grey, as it would look on the screen.
        const std::uint32_t rgb = (argb >> 24) == 0 ? kGrey : (argb & 0xFFFFFF);
        frame.rgb.push_back(rgb);
        if (rgb == kGrey) continue;
        frame.left = std::min(frame.left, x);
        frame.top = std::min(frame.top, y);
        frame.right = std::max(frame.right, x + 1);
        frame.bottom = std::max(frame.bottom, y + 1);
      }
    }
    frames_.push_back(std::move(frame));
  }
}

std::optional<SpriteSeen> Frames::Find(const Screenshot& screen) const {
  int left = screen.width, top = screen.height, right = 0, bottom = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      if (screen.at(x, y) == kGrey) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  // Right is one past the last column, so 0 means that no pixel differed from the grey.
  if (right == 0) return std::nullopt;
  for (std::size_t f = 0; f < frames_.size(); ++f) {
    const Frame& frame = frames_[f];
    if (right - left != frame.right - frame.left || bottom - top != frame.bottom - frame.top)
      continue;
    // The frame's origin lies left of and above its drawn box: with a box at screen column 120 and
    // frame.left 1, x0 is 119.
    const int x0 = left - frame.left;
    const int y0 = top - frame.top;
    bool same = true;
    for (int y = frame.top; y < frame.bottom && same; ++y)
      for (int x = frame.left; x < frame.right && same; ++x)
        same =
            screen.at(x0 + x, y0 + y) == frame.rgb[static_cast<std::size_t>(y * frame.width + x)];
    if (same) return SpriteSeen{static_cast<int>(f), x0, y0};
  }
  return std::nullopt;
}

bool PointerIsBlank(Display* display) {
  int event_base = 0, error_base = 0;
  if (!XFixesQueryExtension(display, &event_base, &error_base))
    throw std::runtime_error("no XFixes");
  int major = 4, minor = 0;
  // XFixes expects a client to announce its version before it makes other requests.
  XFixesQueryVersion(display, &major, &minor);
  XFixesCursorImage* cursor = XFixesGetCursorImage(display);
  if (cursor == nullptr) throw std::runtime_error("no cursor image");
  bool blank = true;
  // The top byte of each pixel is its alpha, so one pixel that is not fully transparent makes the
  // pointer visible.
  for (int i = 0; i < cursor->width * cursor->height && blank; ++i)
    blank = (cursor->pixels[i] >> 24) == 0;
  XFree(cursor);
  return blank;
}

}  // namespace x11_test
