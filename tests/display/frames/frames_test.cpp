// The five committed frame pictures, the picture records the build makes of
// them, and the tool that draws them.
#include <gtest/gtest.h>

#include <stdlib.h>  // mkdtemp
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "display/frames/frame_records.h"
#include "tests/support/gif_bytes.h"

namespace {

using gif_bytes::Bytes;
using gif_bytes::Gif;
using gif_bytes::Rgb;

// Sizes the arrays and bounds the loops below; the frame numbers run from 0 to 4 and are also the
// digit in each file's name.
constexpr int kFrames = 5;
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};

std::string FramePath(int frame) {
  return std::string(FLITTERPANE_FRAMES_DIR) + "/frame" + std::to_string(frame) + ".gif";
}

Bytes FrameBytes(int frame) { return gif_bytes::ReadFile(FramePath(frame)); }
Gif FrameGif(int frame) { return gif_bytes::Parse(FrameBytes(frame)); }

// The transparent index, from the one control extension.
int Transparent(const Gif& gif) { return gif.extensions.at(0).sub_blocks.at(0).at(3); }

// Goes by the index, not the colour: a black pixel with index 0 counts as drawn, while a pixel
// with the transparent index does not, whatever its palette entry holds.
bool Drawn(const Gif& gif, int column, int row) { return gif.At(column, row) != Transparent(gif); }

// Looks the index up without asking whether the pixel is drawn: a transparent one gives its filler
// entry, white in these files. Callers that care ask Drawn first.
Rgb Colour(const Gif& gif, int column, int row) { return gif.palette.at(gif.At(column, row)); }

struct FrameCase {
  int frame;
  int first_column, last_column;  // with drawn pixels
};

// googletest finds this by argument-dependent lookup and prints the frame's name in failure
// messages in place of the struct's raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << "frame" << c.frame; }

class FrameFile : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameFile, IsOneStillGif89aImageWithATransparentIndex) {
  const Bytes bytes = FrameBytes(GetParam().frame);
  const Gif gif = gif_bytes::Parse(bytes);

  EXPECT_EQ(gif.signature, "GIF89a");
  EXPECT_EQ(gif.width, 50);
  EXPECT_EQ(gif.height, 50);
  // A global table (0x80) of 256 entries (7), colour resolution 8 bits (0x70),
  // not sorted (no 0x08).
  EXPECT_EQ(gif.screen_flags, 0xF7);
  EXPECT_EQ(gif.palette.size(), 256u);
  EXPECT_EQ(gif.background, 0);
  EXPECT_EQ(gif.palette[0], (Rgb{0, 0, 0}));
  EXPECT_EQ(gif.aspect, 0);

  // Exactly one extension, the control extension, ahead of the image: no
  // comment, application or plain-text extension.
  ASSERT_EQ(gif.extensions.size(), 1u);
  const auto& control = gif.extensions[0];
  EXPECT_EQ(control.label, 0xF9);
  EXPECT_TRUE(control.before_image);
  ASSERT_EQ(control.sub_blocks.size(), 1u);
  // Four bytes: the flags, two of delay, then the transparent index. The first three are checked
  // here; the last is what Transparent reads, and the next test holds it to the palette. The
  // assertion must come first, since the indexing below has no bounds check.
  ASSERT_EQ(control.sub_blocks[0].size(), 4u);
  // Disposal 0, no user input, transparency on; delay 0.
  EXPECT_EQ(control.sub_blocks[0][0], 0x01);
  EXPECT_EQ(control.sub_blocks[0][1], 0);
  EXPECT_EQ(control.sub_blocks[0][2], 0);

  EXPECT_EQ(gif.images, 1);
  EXPECT_EQ(gif.left, 0);
  EXPECT_EQ(gif.top, 0);
  EXPECT_EQ(gif.image_width, 50);
  EXPECT_EQ(gif.image_height, 50);
  EXPECT_EQ(gif.image_flags, 0);  // no local table, not interlaced
  EXPECT_EQ(gif.lzw_code_size, 8);
  // The trailer must be the file's last byte, so nothing may be appended after it.
  EXPECT_EQ(gif.trailer_offset, bytes.size() - 1);
}

TEST_P(FrameFile, TransparentIndexIsTheFirstEntryAfterTheColoursUsed) {
  const Gif gif = FrameGif(GetParam().frame);
  const int transparent = Transparent(gif);
  std::set<int> used;
  for (const std::uint8_t index : gif.pixels)
    if (index != transparent) used.insert(index);

  // Needed before the set is dereferenced: begin and rbegin of an empty set point at no element.
  ASSERT_FALSE(used.empty());
  // The set is sorted and has no duplicates, so lowest 0, highest transparent - 1 and a size of
  // transparent together mean that every index below the transparent one is in use. With a
  // transparent index of 3 the set must be exactly 0, 1, 2.
  EXPECT_EQ(*used.begin(), 0);
  EXPECT_EQ(*used.rbegin(), transparent - 1);
  EXPECT_EQ(static_cast<int>(used.size()), transparent);  // no gaps below it
  for (int i = transparent; i < 256; ++i) EXPECT_EQ(gif.palette[i], kWhite) << "entry " << i;
}

TEST_P(FrameFile, DrawsOnlyInRows3To37AndItsOwnColumns) {
  const Gif gif = FrameGif(GetParam().frame);
  // Each bound starts beyond the far side, so the first drawn pixel replaces all four; a picture
  // with nothing drawn would keep 50 and -1 and fail. The bounds are compared for equality, so a
  // frame that falls short of an edge fails as well as one that crosses it.
  int first_row = 50, last_row = -1, first_column = 50, last_column = -1;
  for (int row = 0; row < 50; ++row) {
    for (int column = 0; column < 50; ++column) {
      if (!Drawn(gif, column, row)) continue;
      first_row = std::min(first_row, row);
      last_row = std::max(last_row, row);
      first_column = std::min(first_column, column);
      last_column = std::max(last_column, column);
    }
  }
  EXPECT_EQ(first_row, 3);
  EXPECT_EQ(last_row, 37);
  EXPECT_EQ(first_column, GetParam().first_column);
  EXPECT_EQ(last_column, GetParam().last_column);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameFile,
                         ::testing::Values(FrameCase{0, 1, 48}, FrameCase{1, 6, 48},
                                           FrameCase{2, 9, 49}, FrameCase{3, 16, 49},
                                           FrameCase{4, 18, 49}),
                         [](const auto& info) {
                           return "frame" + std::to_string(info.param.frame);
                         });

std::array<Gif, kFrames> AllFrames() {
  std::array<Gif, kFrames> frames;
  for (int i = 0; i < kFrames; ++i) frames[i] = FrameGif(i);
  return frames;
}

// Above the wings there is nothing but the antennae: rows 3 to 5 must match
// in every frame, or the butterfly would jump as it beats its wings.
TEST(FrameArt, AntennaeAreTheSamePixelsInEveryFrame) {
  const auto frames = AllFrames();
  for (int row = 3; row <= 5; ++row) {
    for (int column = 0; column < 50; ++column) {
      const bool drawn = Drawn(frames[0], column, row);
      for (const Gif& frame : frames) {
        // Frame 0 is the reference. The same drawn pixels, all of them black, make the three rows
        // identical without comparing palette indexes, which may differ between files.
        ASSERT_EQ(Drawn(frame, column, row), drawn) << column << "," << row;
        if (drawn) {
          EXPECT_EQ(Colour(frame, column, row), (Rgb{0, 0, 0})) << column << "," << row;
        }
      }
    }
  }
  // One antenna rises to row 3, the other to row 4.
  const auto top_row = [&](int from, int to) {
    // Scans from the top, so the row returned is the highest with a drawn pixel in the given
    // columns; -1 when they are empty.
    for (int row = 0; row < 50; ++row)
      for (int column = from; column <= to; ++column)
        if (Drawn(frames[0], column, row)) return row;
    return -1;
  };
  EXPECT_EQ(top_row(0, 24), 3);
  EXPECT_EQ(top_row(25, 49), 4);
}

// A neutral grey from 112 to 144. The body's greys may fall in the same band, so both users of
// this test treat the body's columns apart.
bool ShadowGrey(Rgb c) { return c[0] == c[1] && c[1] == c[2] && c[0] >= 0x70 && c[0] <= 0x90; }

TEST(FrameArt, OpenWingsAreSymmetricAboutAGreyBodyAndCastNoShadow) {
  const Gif open = FrameGif(0);
  // Below the antennae the picture is its own mirror image about the line
  // between columns 24 and 25.
  for (int row = 8; row < 50; ++row) {
    // Column c pairs with 49 - c: 0 with 49, 24 with 25. Half the columns therefore cover the
    // whole row.
    for (int column = 0; column < 25; ++column) {
      ASSERT_EQ(Drawn(open, column, row), Drawn(open, 49 - column, row)) << column << "," << row;
      if (Drawn(open, column, row)) {
        EXPECT_EQ(Colour(open, column, row), Colour(open, 49 - column, row))
            << column << "," << row;
      }
    }
  }
  for (int row = 12; row <= 30; ++row) {
    for (const int column : {24, 25}) {
      // Not guarded by Drawn: an undrawn pixel would read as white, 0xFF, and fail the upper bound
      // anyway.
      const Rgb body = Colour(open, column, row);
      EXPECT_TRUE(body[0] == body[1] && body[1] == body[2] && body[0] > 0x30 && body[0] < 0xA0)
          << column << "," << row;
    }
  }
  for (int row = 0; row < 50; ++row) {
    for (int column = 0; column < 50; ++column) {
      if (Drawn(open, column, row) && column != 24 && column != 25) {
        EXPECT_FALSE(ShadowGrey(Colour(open, column, row))) << column << "," << row;
      }
    }
  }
}

// Shadow is counted from column 27 on, so greys in columns 24 to 26 are allowed but add nothing.
// Over the 35 drawn rows that leaves room for 23 x 35 = 805 pixels; the last frame must have more
// than 875 / 2 = 437.
TEST(FrameArt, ShadowGrowsOnTheRightAsTheWingsClose) {
  const auto frames = AllFrames();
  std::array<int, kFrames> shadow{};
  for (int i = 0; i < kFrames; ++i) {
    for (int row = 0; row < 50; ++row) {
      for (int column = 0; column < 50; ++column) {
        if (!Drawn(frames[i], column, row) || !ShadowGrey(Colour(frames[i], column, row))) continue;
        EXPECT_GE(column, 24) << "frame " << i << " has shadow left of the body";
        if (column >= 27) ++shadow[i];
      }
    }
  }
  EXPECT_EQ(shadow[0], 0);
  for (int i = 1; i < kFrames; ++i) EXPECT_GT(shadow[i], shadow[i - 1]) << "frame " << i;
  // Closed, the shadow fills most of the right half.
  EXPECT_GT(shadow[4], 25 * 35 / 2);
}

// Equal indexes would collapse in the set and leave it smaller than the number of frames.
TEST(FrameArt, EachFrameHasATransparentIndexOfItsOwn) {
  std::set<int> indexes;
  for (const Gif& frame : AllFrames()) indexes.insert(Transparent(frame));
  EXPECT_EQ(indexes.size(), static_cast<std::size_t>(kFrames));
}

// Reads four bytes as little-endian by taking the highest first: 08 01 00 00 gives 0x108, or 264.
// The caller makes sure that all four lie within the blob.
std::uint32_t U32At(std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | display::kPictureBlob[offset + i];
  return value;
}

// The wing-beat shows 0, 1, 2, 3, 4, then 3, 2 and 1 again as frames 5 to 7.
TEST(PictureBlob, HoldsTheEightFramesAsRecordsOneAfterAnother) {
  constexpr std::array<int, 8> kFile{0, 1, 2, 3, 4, 3, 2, 1};
  // Where the next record must begin. Checking each offset against it rules out gaps, overlaps and
  // a record shared by two frames: the files shown twice are stored twice.
  std::size_t next = 0;
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const auto offset = static_cast<std::size_t>(display::kFrameRecordOffsets[i]);
    ASSERT_EQ(offset, next);
    ASSERT_LE(offset + 12, display::kPictureBlob.size());
    const Bytes file = FrameBytes(kFile[i]);
    // The first length counts what follows it: four tag bytes, the second length and the file. For
    // a file of 1000 bytes it is 1008, and the next record starts 1012 bytes on.
    EXPECT_EQ(U32At(offset), file.size() + 8);
    EXPECT_EQ(display::kPictureBlob[offset + 4], 0x6C);
    EXPECT_EQ(display::kPictureBlob[offset + 5], 0x74);
    EXPECT_EQ(display::kPictureBlob[offset + 6], 0);
    EXPECT_EQ(display::kPictureBlob[offset + 7], 0);
    ASSERT_EQ(U32At(offset + 8), file.size());
    // Must hold before the comparison, which would otherwise read past the blob's end.
    ASSERT_LE(offset + 12 + file.size(), display::kPictureBlob.size());
    EXPECT_TRUE(std::equal(file.begin(), file.end(), display::kPictureBlob.data() + offset + 12));
    next = offset + 4 + U32At(offset);
  }
  EXPECT_EQ(next, display::kPictureBlob.size());
}

TEST(DrawingTool, RedrawsTheCommittedFramesByteForByte) {
  // mkdtemp writes the directory's real name over the X's, so this has to be a modifiable string.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "flitterpane-frames-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const std::string command =
      std::string("\"") + FLITTERPANE_DRAW_FRAMES + "\" \"" + dir.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // EXPECT rather than ASSERT: a frame that differs does not keep the others from being compared
  // or the directory from being removed.
  for (int i = 0; i < kFrames; ++i)
    EXPECT_EQ(gif_bytes::ReadFile((dir / ("frame" + std::to_string(i) + ".gif")).string()),
              FrameBytes(i))
        << "frame " << i;
  std::filesystem::remove_all(dir);
}

}  // namespace
