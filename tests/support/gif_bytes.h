// A small GIF reader of the tests' own, independent of giflib and of the
// decoder under test: the committed frames are checked byte by byte with it.
// It reads well-formed files only and throws std::runtime_error otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace gif_bytes {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<std::uint8_t, 3>;

inline Bytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct Extension {
  std::uint8_t label = 0;
  std::vector<Bytes> sub_blocks;
  // True while no image has been read yet, so it tells an extension ahead of the first image from
  // one after it.
  bool before_image = false;
};

struct Gif {
  std::string signature;
  int width = 0, height = 0;
  std::uint8_t screen_flags = 0, background = 0, aspect = 0;
  std::vector<Rgb> palette;  // the global table
  std::vector<Extension> extensions;
  // Counts every image in the file, while the fields below and `pixels` describe the first alone.
  int images = 0;
  // The first image.
  int left = 0, top = 0, image_width = 0, image_height = 0;
  std::uint8_t image_flags = 0;
  int lzw_code_size = 0;
  Bytes pixels;  // colour indexes, row by row
  std::size_t trailer_offset = 0;

  // Column and row count from the image's own corner, not the screen's, and are not range checked.
  std::uint8_t At(int column, int row) const {
    return pixels[static_cast<std::size_t>(row * image_width + column)];
  }
};

// GIF's variable-width LZW, codes packed from the low bit up.
inline Bytes DecodeLzw(int code_size, const Bytes& data, std::size_t pixel_count) {
  // For a code size of 8, clear is 256, end is 257, the first free code is 258 and codes start 9
  // bits wide.
  const std::size_t clear = std::size_t{1} << code_size, end = clear + 1;
  std::vector<Bytes> table;
  const auto reset = [&] {
    // Clear and end get empty slots, so that an entry's index in the table is its code.
    table.assign(clear + 2, {});
    for (std::size_t i = 0; i < clear; ++i) table[i] = {static_cast<std::uint8_t>(i)};
  };
  reset();
  int width = code_size + 1;
  std::size_t bit = 0;
  bool have_previous = false;
  std::size_t previous = 0;
  Bytes out;
  while (bit + static_cast<std::size_t>(width) <= data.size() * 8) {
    std::size_t code = 0;
    for (int i = 0; i < width; ++i, ++bit)
      code |= std::size_t{(data[bit / 8] >> (bit % 8)) & 1u} << i;
    if (code == clear) {
      reset();
      width = code_size + 1;
      have_previous = false;
      continue;
    }
    if (code == end) break;
    Bytes entry;
    if (code < table.size()) {
      entry = table[code];
    } else if (code == table.size() && have_previous) {
      // The code may name the very entry this step is about to add. That entry is the previous
      // string plus its own first byte: after "AB" it is "ABA".
      entry = table[previous];
      entry.push_back(table[previous][0]);
    } else {
      throw std::runtime_error("LZW code out of range");
    }
    out.insert(out.end(), entry.begin(), entry.end());
    // The first code after a clear has no predecessor and adds nothing. At 4096 entries the table
    // is full and stays as it is until the next clear.
    if (have_previous && table.size() < 4096) {
      Bytes grown = table[previous];
      grown.push_back(entry[0]);
      table.push_back(std::move(grown));
    }
    previous = code;
    have_previous = true;
    // The width grows as soon as the next free code no longer fits: at 512 entries 9 bits give way
    // to 10. It stops at 12.
    if (table.size() == (std::size_t{1} << width) && width < 12) ++width;
  }
  if (out.size() != pixel_count) throw std::runtime_error("LZW data gives the wrong pixel count");
  return out;
}

// Walks the file block by block with one cursor, `at`, which the small readers below share and
// advance; the order of their calls is therefore the order of the bytes.
inline Gif Parse(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  const auto need = [&](std::size_t count) {
    // `at` moves only after this check and so never passes the end, which keeps the unsigned
    // subtraction from wrapping.
    if (bytes.size() - at < count) throw std::runtime_error("file ends early");
  };
  const auto byte = [&] {
    need(1);
    return bytes[at++];
  };
  const auto u16 = [&] {
    // The low byte is read in a statement of its own, as the operands of | have no fixed order.
    // Bytes 0x40, 0x01 give 320.
    const int low = byte();
    return low | byte() << 8;
  };
  const auto table = [&](std::uint8_t flags) {
    // The low three bits n stand for 2^(n+1) colours: 0 gives 2, 7 gives 256.
    std::vector<Rgb> colours(std::size_t{1} << ((flags & 7) + 1));
    for (auto& colour : colours) colour = {byte(), byte(), byte()};
    return colours;
  };
  const auto sub_blocks = [&] {
    std::vector<Bytes> blocks;
    // A length of zero ends the chain and is consumed with it.
    while (const std::uint8_t length = byte()) {
      need(length);
      blocks.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
      at += length;
    }
    return blocks;
  };

  Gif gif;
  need(6);
  gif.signature.assign(bytes.begin(), bytes.begin() + 6);
  at = 6;
  gif.width = u16();
  gif.height = u16();
  gif.screen_flags = byte();
  gif.background = byte();
  gif.aspect = byte();
  if (gif.screen_flags & 0x80) gif.palette = table(gif.screen_flags);
  for (;;) {
    const std::size_t block_offset = at;
    const std::uint8_t introducer = byte();
    if (introducer == 0x3B) {
      gif.trailer_offset = block_offset;
      return gif;
    }
    if (introducer == 0x21) {
      Extension extension;
      extension.label = byte();
      extension.sub_blocks = sub_blocks();
      extension.before_image = gif.images == 0;
      gif.extensions.push_back(std::move(extension));
    } else if (introducer == 0x2C) {
      const int left = u16(), top = u16(), width = u16(), height = u16();
      const std::uint8_t flags = byte();
      // A local colour table is read only to step past it.
      if (flags & 0x80) table(flags);
      const int code_size = byte();
      Bytes data;
      // Codes may straddle two sub-blocks, so the blocks are joined before decoding.
      for (const auto& block : sub_blocks()) data.insert(data.end(), block.begin(), block.end());
      if (gif.images++ == 0) {
        gif.left = left;
        gif.top = top;
        gif.image_width = width;
        gif.image_height = height;
        gif.image_flags = flags;
        gif.lzw_code_size = code_size;
        gif.pixels = DecodeLzw(code_size, data, static_cast<std::size_t>(width * height));
      }
    } else {
      throw std::runtime_error("unknown block");
    }
  }
}

}  // namespace gif_bytes
