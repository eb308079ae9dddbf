// Pictures through the real WIC decoder and GDI drawing: the transparent
// colour leaves the background, every other colour is drawn exactly, and bad
// data is a failure, never a crash.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "display/frames/frame_records.h"
#include "host/picture_record.h"
#include "host/win32/picture_decoder.h"
#include "host/win32/scene_painter.h"

namespace {
using host::win32::Decoded;
using host::win32::DibPicture;
using host::win32::PictureDecoder;
using host::win32::SelectedObject;
using host::win32::UniqueBitmap;
using host::win32::UniqueBrush;
using host::win32::UniqueDc;

// 2 by 2 pixels, colour indexes 0 1 / 2 3 over the table red, white, blue,
// black, with index 1 (white) transparent. Each code follows a clear code, so
// the LZW data stays at three bits a code.
constexpr std::uint8_t kTwoByTwo[] = {
    'G',  'I',  'F',  '8',  '9',  'a',  2, 0,   2,    0, 0xF1, 0, 0,  // screen
    0xFF, 0,    0,    0xFF, 0xFF, 0xFF, 0, 0,   0xFF, 0, 0,    0,     // colours
    0x21, 0xF9, 4,    0x01, 0,    0,    1, 0,                         // transparent 1
    0x2C, 0,    0,    0,    0,    2,    0, 2,   0,    0,              // image
    2,    4,    0x04, 0x43, 0x71, 0x05, 0, 0x3B};                     // LZW, end

constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kUntouched = RGB(0, 255, 0);

// A 32-bit top-down DIB in a memory DC, as the window's paint target.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<const std::uint32_t*>(bits);
    selected_.emplace(dc_.get(), bitmap_.get());
    const UniqueBrush fill(CreateSolidBrush(kUntouched));
    const RECT all{0, 0, width, height};
    FillRect(dc_.get(), &all, fill.get());
  }
  HDC dc() const { return dc_.get(); }
  COLORREF At(int x, int y) const {
    GdiFlush();  // GDI may batch its drawing until the bits are read
    const std::uint32_t bgrx = bits_[y * width_ + x];
    return RGB((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF);
  }

 private:
  int width_;
  UniqueDc dc_;
  UniqueBitmap bitmap_;
  const std::uint32_t* bits_ = nullptr;
  std::optional<SelectedObject> selected_;
};

// The colours of the expected pictures below.
COLORREF Colour(char code) {
  if (code == 'g') return kGrey;
  if (code == 'r') return RGB(255, 0, 0);
  if (code == 'b') return RGB(0, 0, 255);
  if (code == 'k') return RGB(0, 0, 0);
  return kUntouched;
}

struct PaintCase {
  const char* name;
  RECT area;             // what WM_PAINT asks for
  POINT at;              // the sprite's top-left corner
  const char* expected;  // 4 rows of 4: g grey, r red, b blue, k black, . untouched
  friend void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.name; }
};

class Painting : public testing::TestWithParam<PaintCase> {};

TEST_P(Painting, DrawsTheSpriteOverTheBackgroundInsideTheAreaOnly) {
  const PictureDecoder decoder;
  ASSERT_EQ(decoder.failure(), "");
  const Decoded decoded = decoder.Decode(kTwoByTwo);
  ASSERT_TRUE(decoded.picture) << decoded.failure;
  const UniqueBrush grey(CreateSolidBrush(kGrey));
  Canvas canvas(4, 4);

  host::win32::PaintArea(canvas.dc(), GetParam().area, grey.get(), decoded.picture.get(),
                         GetParam().at);

  const std::string_view expected = GetParam().expected;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const COLORREF want = Colour(expected[static_cast<std::size_t>(y * 4 + x)]);
      EXPECT_EQ(canvas.At(x, y), want) << "at " << x << "," << y;
    }
  }
}

const PaintCase kPaintings[] = {
    {"WholeArea",
     {0, 0, 4, 4},
     {1, 1},
     "gggg"
     "grgg"
     "gbkg"
     "gggg"},
    {"AreaInsideTheSprite",
     {2, 1, 4, 3},
     {1, 1},
     "...."
     "..gg"
     "..kg"
     "...."},
    {"SpritePartlyOutsideTheArea",
     {0, 0, 2, 2},
     {1, 1},
     "gg.."
     "gr.."
     "...."
     "...."},
    {"SpriteBeyondTheTopLeftCorner",
     {0, 0, 4, 4},
     {-1, -1},
     "kggg"
     "gggg"
     "gggg"
     "gggg"},
};
INSTANTIATE_TEST_SUITE_P(Gdi, Painting, testing::ValuesIn(kPaintings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pictures, EverySceneFrameIs50By50WithATransparentSurround) {
  const PictureDecoder decoder;
  ASSERT_EQ(decoder.failure(), "");
  for (int frame = 0; frame < 8; ++frame) {
    const auto file = host::ReadPictureRecord(
        display::kPictureBlob, static_cast<std::size_t>(display::kFrameRecordOffsets[frame]));
    const Decoded decoded = decoder.Decode(file);
    ASSERT_TRUE(decoded.picture) << frame << ": " << decoded.failure;
    ASSERT_EQ(decoded.picture->width, 50) << frame;
    ASSERT_EQ(decoded.picture->height, 50) << frame;

    DIBSECTION dib{};
    ASSERT_EQ(GetObjectW(decoded.picture->bitmap.get(), sizeof dib, &dib), sizeof dib);
    ASSERT_EQ(dib.dsBm.bmBitsPixel, 32);
    const auto* pixels = static_cast<const std::uint32_t*>(dib.dsBm.bmBits);
    int transparent = 0;
    for (int i = 0; i < 50 * 50; ++i) {
      const std::uint32_t alpha = pixels[i] >> 24;
      // GIF transparency is all or nothing; premultiplied, alpha 0 is black.
      ASSERT_TRUE(alpha == 0 || alpha == 255) << frame << " pixel " << i;
      if (alpha == 0) {
        ASSERT_EQ(pixels[i], 0u) << frame << " pixel " << i;
        ++transparent;
      }
    }
    // A decoder that ignored the transparent index would draw a white square.
    EXPECT_GT(transparent, 0) << frame;
  }
}

struct BadPictureCase {
  const char* name;
  std::vector<std::uint8_t> file;
  friend void PrintTo(const BadPictureCase& c, std::ostream* os) { *os << c.name; }
};

class BadPictures : public testing::TestWithParam<BadPictureCase> {};

TEST_P(BadPictures, AreAFailureWithAReason) {
  const PictureDecoder decoder;
  ASSERT_EQ(decoder.failure(), "");
  const Decoded decoded = decoder.Decode(GetParam().file);
  EXPECT_FALSE(decoded.picture);
  EXPECT_FALSE(decoded.failure.empty());
}

std::vector<std::uint8_t> Prefix(std::size_t length) {
  return {std::begin(kTwoByTwo), std::begin(kTwoByTwo) + length};
}

const BadPictureCase kBadPictures[] = {
    {"Empty", {}},
    {"NotAPicture", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
    {"SignatureOnly", Prefix(6)},
    {"EndsAfterTheColourTable", Prefix(25)},
};
INSTANTIATE_TEST_SUITE_P(Wic, BadPictures, testing::ValuesIn(kBadPictures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
