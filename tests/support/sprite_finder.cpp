/*
 * Finds which embedded frame a screenshot shows and where. The constructor decodes each frame
 * once, lays it over grey and notes the rectangle of its non-grey pixels. Find takes the same
 * rectangle of the screen from NotGrey, passes over frames of another size and compares the rest
 * pixel by pixel.
 */
#include "tests/support/sprite_finder.h"

#include <algorithm>
#include <span>

#include "display/frames/frame_records.h"
#include "host/picture_record.h"
#include "host/posix/gif_decoder.h"

namespace test_support {

Frames::Frames() {
  for (const std::int32_t offset : display::kFrameRecordOffsets) {
    const auto gif = host::posix::DecodeGif(
        host::ReadPictureRecord(display::kPictureBlob, static_cast<std::size_t>(offset)));
    // The rectangle starts inside out, left and top at the far edges and right and bottom at 0, so
    // the first non-grey pixel sets all four sides.
    Frame frame{gif.width, {}, gif.width, gif.height, 0, 0};
    for (int y = 0; y < gif.height; ++y) {
      for (int x = 0; x < gif.width; ++x) {
        const std::uint32_t argb = gif.argb[static_cast<std::size_t>(y * gif.width + x)];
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

Bounds NotGrey(const Screenshot& screen) {
  Bounds bounds{screen.width, screen.height, 0, 0};
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      if (screen.at(x, y) == kGrey) continue;
      bounds.left = std::min(bounds.left, x);
      bounds.top = std::min(bounds.top, y);
      bounds.right = std::max(bounds.right, x + 1);
      bounds.bottom = std::max(bounds.bottom, y + 1);
    }
  }
  return bounds;
}

std::optional<SpriteSeen> Frames::Find(const Screenshot& screen) const {
  const auto [left, top, right, bottom] = NotGrey(screen);
  if (right == 0) return std::nullopt;
  for (std::size_t f = 0; f < frames_.size(); ++f) {
    const Frame& frame = frames_[f];
    if (right - left != frame.right - frame.left || bottom - top != frame.bottom - frame.top)
      continue;
    // Lining up the two rectangles gives the sprite's corner: screen left 110 and frame left 10
    // put it at 100. It may be negative when only transparent margin is off the screen; the loops
    // stay within the rectangle.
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

}  // namespace test_support
