// Decoding the scene's GIF pictures on Linux, with giflib.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace host::posix {

// A picture the size of the GIF's logical screen, row by row, as 0xAARRGGBB.
// Pixels of the transparent index, and any the image does not cover, are 0
// (alpha 0); every other pixel is its palette colour with alpha 255.
struct DecodedGif {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
};

// Decodes a still GIF89a picture of 50 by 50 pixels from memory. Anything
// else, or a damaged file, is the host's run-time error ("bad picture: ...");
// it never reads outside `file`.
DecodedGif DecodeGif(std::span<const std::uint8_t> file);

}  // namespace host::posix
