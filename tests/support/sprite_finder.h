// The butterfly found on a screenshot, by comparing what the screen shows with
// the frames the saver embeds, composited on grey.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace test_support {

inline constexpr std::uint32_t kGrey = 0xC0C0C0;

struct Screenshot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
  std::uint32_t at(int x, int y) const {
    return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)];
  }
};

// The smallest rectangle around every pixel that is not grey; right and
// bottom exclusive, and right 0 when all is grey.
struct Bounds {
  int left, top, right, bottom;
};
Bounds NotGrey(const Screenshot& screen);

struct SpriteSeen {
  int frame;  // the lowest frame number with this picture
  int x, y;   // the sprite's top-left corner, pixels
};

class Frames {
 public:
  Frames();  // decodes the embedded frames
  // The sprite, when everything on the screen that is not grey is exactly
  // one frame drawn unscaled over grey; nothing else counts as seen.
  std::optional<SpriteSeen> Find(const Screenshot& screen) const;

 private:
  struct Frame {
    int width;
    std::vector<std::uint32_t> rgb;  // on grey, row by row
    int left, top, right, bottom;    // its non-grey pixels, right/bottom exclusive
  };
  std::vector<Frame> frames_;
};

}  // namespace test_support
