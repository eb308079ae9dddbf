// The Linux decoder: the real frames decode to their palette colours with the
// transparent index see-through, and every damaged picture is the host's
// run-time error with a line that names the fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/posix/gif_decoder.h"
#include "host/sim/sim_platform.h"
#include "tests/support/gif_bytes.h"

namespace {

using gif_bytes::Bytes;

Bytes Frame(int frame) {
  return gif_bytes::ReadFile(std::string(FLITTERPANE_FRAMES_DIR) + "/frame" +
                             std::to_string(frame) + ".gif");
}

class DecodedFrame : public ::testing::TestWithParam<int> {};

TEST_P(DecodedFrame, IsItsPaletteColoursWithTheTransparentIndexSeeThrough) {
  host::sim::SimPlatform sim;
  host::Host host(sim);
  const Bytes file = Frame(GetParam());
  const auto gif = gif_bytes::Parse(file);
  const int transparent = gif.extensions.at(0).sub_blocks.at(0).at(3);

  const auto decoded = host::posix::DecodeGif(file);
  ASSERT_EQ(decoded.width, 50);
  ASSERT_EQ(decoded.height, 50);
  ASSERT_EQ(decoded.argb.size(), 2500u);
  int see_through = 0;
  for (int i = 0; i < 2500; ++i) {
    const int index = gif.pixels[static_cast<std::size_t>(i)];
    const auto [r, g, b] = gif.palette[static_cast<std::size_t>(index)];
    const std::uint32_t expected =
        index == transparent ? 0u
                             : 0xFF000000u | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
    ASSERT_EQ(decoded.argb[static_cast<std::size_t>(i)], expected) << "pixel " << i;
    see_through += index == transparent;
  }
  // The transparent entry is white: a reader that ignored it would draw a
  // white square, so most of the picture must come out see-through.
  EXPECT_GT(see_through, 1000);
}

INSTANTIATE_TEST_SUITE_P(Frames, DecodedFrame, ::testing::Range(0, 5),
                         [](const auto& info) { return "frame" + std::to_string(info.param); });

// Where the blocks of a frame start: the header and its 256-entry table, the
// control extension, the image descriptor and the image's data.
constexpr std::size_t kScreenWidth = 6, kScreenHeight = 8, kScreenFlags = 10;
constexpr std::size_t kTable = 13, kControl = 781, kControlLength = 783, kControlFlags = 784;
constexpr std::size_t kTransparent = 787, kImage = 789, kImageLeft = 790, kImageTop = 792;
constexpr std::size_t kImageWidth = 794, kCodeSize = 799, kImageData = 800;

const Bytes& Good() {
  static const Bytes good = Frame(0);
  return good;
}

Bytes Set(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}
Bytes Set16(Bytes bytes, std::size_t at, int value) {
  return Set(Set(std::move(bytes), at, value & 0xFF), at + 1, value >> 8 & 0xFF);
}
Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}
Bytes Erase(Bytes bytes, std::size_t at, std::size_t count) {
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
              bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
  return bytes;
}
Bytes Insert(Bytes bytes, std::size_t at, const Bytes& what) {
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), what.begin(), what.end());
  return bytes;
}
// The global table cut down to 2^bits entries.
Bytes SmallTable(Bytes bytes, int bits) {
  bytes[kScreenFlags] = static_cast<std::uint8_t>((bytes[kScreenFlags] & ~7) | (bits - 1));
  return Erase(std::move(bytes), kTable + 3 * (std::size_t{1} << bits),
               kControl - kTable - 3 * (std::size_t{1} << bits));
}
// The frame with its image data replaced by `data`, as one sub-block.
Bytes WithImageData(const Bytes& data) {
  Bytes bytes(Good().begin(), Good().begin() + kImageData);
  bytes.push_back(static_cast<std::uint8_t>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  bytes.push_back(0);
  bytes.push_back(0x3B);
  return bytes;
}
// The control extension moved from ahead of the image to behind it.
Bytes ControlAfterImage() {
  const Bytes control(Good().begin() + kControl, Good().begin() + kImage);
  return Insert(Erase(Good(), kControl, kImage - kControl), Good().size() - 1 - control.size(),
                control);
}

// Image data for `pixels` (8-bit codes, so 9-bit codes on the wire) that
// never grows the code table: a clear code before each pixel, then the end.
Bytes UnpackedLzw(const Bytes& pixels) {
  std::vector<int> codes;
  for (const std::uint8_t pixel : pixels) codes.insert(codes.end(), {256, pixel});
  codes.push_back(257);
  Bytes packed;
  unsigned bits = 0, held = 0;
  for (const int code : codes) {
    bits |= static_cast<unsigned>(code) << held;
    for (held += 9; held >= 8; held -= 8, bits >>= 8)
      packed.push_back(static_cast<std::uint8_t>(bits & 0xFF));
  }
  if (held > 0) packed.push_back(static_cast<std::uint8_t>(bits));
  return packed;
}

TEST(DecodeGif, AnImageAtAnOffsetInsideTheScreenLandsThereAndLeavesTheRestSeeThrough) {
  host::sim::SimPlatform sim;
  host::Host host(sim);
  // 7 by 3 at (11, 29): wider than high, and placed off both diagonals, so a
  // swapped offset, a stride of the image's width or an offset left out all
  // put the pixels elsewhere.
  constexpr int kLeft = 11, kTop = 29, kWidth = 7, kHeight = 3;
  const auto frame = gif_bytes::Parse(Good());
  const int transparent = frame.extensions.at(0).sub_blocks.at(0).at(3);
  Bytes pixels;
  for (int i = 0; i < kWidth * kHeight; ++i)
    pixels.push_back(static_cast<std::uint8_t>(i == 9 ? transparent : 40 + 3 * i));
  Bytes file = Set16(Set16(Good(), kImageLeft, kLeft), kImageTop, kTop);
  file = Set16(Set16(std::move(file), kImageWidth, kWidth), kImageWidth + 2, kHeight);
  const Bytes data = UnpackedLzw(pixels);
  ASSERT_LT(data.size(), 256u);
  file.resize(kImageData);
  file.push_back(static_cast<std::uint8_t>(data.size()));
  file.insert(file.end(), data.begin(), data.end());
  file.insert(file.end(), {0, 0x3B});

  const auto decoded = host::posix::DecodeGif(file);
  ASSERT_EQ(decoded.argb.size(), 2500u);
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) {
      std::uint32_t expected = 0;
      if (x >= kLeft && x < kLeft + kWidth && y >= kTop && y < kTop + kHeight) {
        const int index = pixels[static_cast<std::size_t>((y - kTop) * kWidth + x - kLeft)];
        const auto [r, g, b] = frame.palette[static_cast<std::size_t>(index)];
        if (index != transparent)
          expected = 0xFF000000u | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
      }
      ASSERT_EQ(decoded.argb[static_cast<std::size_t>(y * 50 + x)], expected)
          << "at " << x << ", " << y;
    }
  }
}

struct BadPicture {
  const char* name;
  Bytes file;
  const char* error;
};

void PrintTo(const BadPicture& c, std::ostream* os) { *os << c.name; }

class BadPictures : public ::testing::TestWithParam<BadPicture> {};

TEST_P(BadPictures, AreTheRunTimeError) {
  host::sim::SimPlatform sim;
  host::Host host(sim);
  EXPECT_THROW(host::posix::DecodeGif(GetParam().file), host::sim::Exited);
  EXPECT_EQ(sim.error_line(),
            std::string("Flitterpane: run-time error: bad picture: ") + GetParam().error);
  EXPECT_EQ(sim.exit_status(), host::kExitError);
}

// Codes of 9 bits, low bit first: clear (256), then end (257) at once.
const Bytes kClearThenEnd{0x00, 0x03, 0x02};
// A first code far beyond any the table holds.
const Bytes kCodeOutOfRange{0xFF, 0xFF, 0xFF, 0xFF};

INSTANTIATE_TEST_SUITE_P(
    Mutations, BadPictures,
    ::testing::Values(
        BadPicture{"Empty", {}, "truncated header"},
        BadPicture{"HeaderCut", Cut(Good(), 10), "truncated header"},
        BadPicture{"ColourTableCut", Cut(Good(), 400), "truncated header"},
        BadPicture{"NotGif89a", Set(Good(), 4, '7'), "not a GIF89a file"},
        BadPicture{"WidthZero", Set16(Good(), kScreenWidth, 0), "width or height is 0"},
        BadPicture{"HeightZero", Set16(Good(), kScreenHeight, 0), "width or height is 0"},
        BadPicture{"Width49", Set16(Good(), kScreenWidth, 49), "not 50 by 50 pixels"},
        BadPicture{"HeightHuge", Set16(Good(), kScreenHeight, 0xFFFF), "not 50 by 50 pixels"},
        BadPicture{"NoColourTable",
                   Erase(Set(Good(), kScreenFlags, 0x77), kTable, kControl - kTable),
                   "no colour table"},
        BadPicture{"CodeSize9", Set(Good(), kCodeSize, 9), "LZW code size above 8"},
        BadPicture{"CodeSize255", Set(Good(), kCodeSize, 255), "LZW code size above 8"},
        BadPicture{"CodeSize1", Set(Good(), kCodeSize, 1), "LZW code size below 2"},
        BadPicture{"TransparentIndexOutsideTable", SmallTable(Good(), 4),
                   "transparent index outside the colour table"},
        BadPicture{"PixelOutsideTable", SmallTable(Set(Good(), kTransparent, 0), 4),
                   "pixel outside the colour table"},
        BadPicture{"PixelOutsideTableNoTransparency", SmallTable(Set(Good(), kControlFlags, 0), 4),
                   "pixel outside the colour table"},
        BadPicture{"ImageOneRight", Set16(Good(), kImageLeft, 1),
                   "image outside the logical screen"},
        BadPicture{"ImageFarDown", Set16(Good(), kImageTop, 0xFF00),
                   "image outside the logical screen"},
        BadPicture{"ImageHuge", Set16(Good(), kImageWidth, 0xFFFF),
                   "image outside the logical screen"},
        BadPicture{"ImageWidthZero", Set16(Good(), kImageWidth, 0), "width or height is 0"},
        BadPicture{"NoControlExtension", Erase(Good(), kControl, kImage - kControl),
                   "no graphic control extension"},
        BadPicture{"ControlExtensionAfterImage", ControlAfterImage(),
                   "no graphic control extension"},
        BadPicture{"ControlExtensionOf5Bytes",
                   Insert(Set(Good(), kControlLength, 5), kTransparent + 1, {0}),
                   "graphic control extension of wrong length"},
        BadPicture{"ControlExtensionOf3Bytes",
                   Erase(Set(Good(), kControlLength, 3), kTransparent, 1),
                   "graphic control extension of wrong length"},
        BadPicture{"ControlExtensionCut", Cut(Good(), kControlFlags + 1), "truncated extension"},
        BadPicture{"NoImage", Set(Cut(Good(), kImage + 1), kImage, 0x3B), "no image"},
        BadPicture{"EndsBeforeImage", Cut(Good(), kImage), "no image"},
        BadPicture{"ImageDescriptorCut", Cut(Good(), kImage + 6), "truncated image"},
        BadPicture{"ImageDataCut", Cut(Good(), 1200), "truncated image"},
        BadPicture{"ImageDataEndsEarly", WithImageData(kClearThenEnd), "truncated image"},
        BadPicture{"ImageDataUndecodable", WithImageData(kCodeOutOfRange),
                   "undecodable (Image is defective, decoding aborted)"},
        BadPicture{"NoTrailer", Cut(Good(), Good().size() - 1), "no trailer"},
        BadPicture{"UnknownBlock", Set(Good(), Good().size() - 1, 0x99), "unknown block"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever the cut, the decoder stops with the run-time error, never reads
// past the end (the asan build checks that) and never accepts half a picture.
TEST(DecodeGif, EveryCutOfAFrameIsABadPicture) {
  host::sim::SimPlatform sim;
  host::Host host(sim);
  const std::string prefix = "Flitterpane: run-time error: bad picture: ";
  for (std::size_t size = 0; size < Good().size(); ++size) {
    const Bytes cut(Good().begin(), Good().begin() + static_cast<std::ptrdiff_t>(size));
    ASSERT_THROW(host::posix::DecodeGif(cut), host::sim::Exited) << size << " bytes";
    ASSERT_EQ(sim.error_line().rfind(prefix, 0), 0u) << size << " bytes: " << sim.error_line();
  }
}

}  // namespace
