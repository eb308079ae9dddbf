/*
 * Decodes a 50 by 50 GIF89a held in memory into ARGB pixels, taking the first image only.
 * DecodeGif has CheckStructure walk the blocks, lets giflib unpack the same bytes through
 * ReadMemory, and then looks up each pixel's colour and writes it to a canvas that starts out
 * transparent. Later steps index by sizes that earlier ones settled, so their order must stay. A
 * failed check ends in Bad, which does not return, so the code after it may rely on what was
 * checked.
 */
#include "host/posix/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "host/form_host.h"

namespace host::posix {
namespace {

constexpr int kPictureSize = 50;

[[noreturn]] void Bad(std::string_view what) {
  RunTimeError(std::string("bad picture: ").append(what));
}

// Reads the file front to back; every read is checked against the end first.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // The subtraction cannot wrap while position_ stays within the bytes. That holds only as long as
  // callers ask here before they read, skip or take, since the other methods do not check.
  bool Has(std::size_t count) const { return bytes_.size() - position_ >= count; }
  std::uint8_t Peek() const { return bytes_[position_]; }
  std::uint8_t Byte() { return bytes_[position_++]; }
  // Two statements fix the order of the reads, which a single expression would leave open: low
  // byte first, so 0x32 0x00 gives 50.
  int U16() {
    const int low = Byte();
    return low | Byte() << 8;
  }
  void Skip(std::size_t count) { position_ += count; }
  std::span<const std::uint8_t> Take(std::size_t count) {
    const auto taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// Three bytes a colour and 2^(n+1) colours, n being the low three bits: flags of 0x87 give 3 << 8
// = 768 bytes for 256 colours.
std::size_t ColourTableBytes(std::uint8_t flags) { return std::size_t{3} << ((flags & 7) + 1); }

// Leaves the reader just past the zero length that ends the chain; a chain cut off before it is
// refused in the caller's words.
void SkipSubBlocks(ByteReader& in, std::string_view truncated) {
  for (;;) {
    if (!in.Has(1)) Bad(truncated);
    const std::uint8_t length = in.Byte();
    if (length == 0) return;
    if (!in.Has(length)) Bad(truncated);
    in.Skip(length);
  }
}

// Walks the blocks of the file before giflib sees it. giflib trusts sizes it
// should not (it allocates whatever an image descriptor asks for) and does not
// report some faults at all, so everything about the file's structure is
// settled here; giflib then only unpacks the pixels.
void CheckStructure(std::span<const std::uint8_t> file) {
  ByteReader in(file);
  if (!in.Has(13)) Bad("truncated header");
  constexpr std::string_view kSignature = "GIF89a";
  if (!std::equal(kSignature.begin(), kSignature.end(), in.Take(6).begin()))
    Bad("not a GIF89a file");
  const int width = in.U16();
  const int height = in.U16();
  if (width == 0 || height == 0) Bad("width or height is 0");
  if (width != kPictureSize || height != kPictureSize) Bad("not 50 by 50 pixels");
  const std::uint8_t screen_flags = in.Byte();
  in.Skip(2);  // background index, aspect ratio
  const bool global_table = (screen_flags & 0x80) != 0;
  if (global_table) {
    if (!in.Has(ColourTableBytes(screen_flags))) Bad("truncated header");
    in.Skip(ColourTableBytes(screen_flags));
  }

  // Must be set before the first image, because DecodeGif takes the transparent index from that
  // image's control block. Later images are walked for their structure but need none.
  bool control_extension = false;
  int images = 0;
  for (;;) {
    if (!in.Has(1)) Bad(images == 0 ? "no image" : "no trailer");
    switch (in.Byte()) {
      case 0x3B:  // trailer
        if (images == 0) Bad("no image");
        return;
      case 0x21: {  // extension
        if (!in.Has(1)) Bad("truncated extension");
        const std::uint8_t label = in.Byte();
        if (label == GRAPHICS_EXT_FUNC_CODE && images == 0) {
          if (!in.Has(1)) Bad("truncated extension");
          if (in.Peek() != 4) Bad("graphic control extension of wrong length");
          control_extension = true;
        }
        SkipSubBlocks(in, "truncated extension");
        break;
      }
      case 0x2C: {  // image
        if (images == 0 && !control_extension) Bad("no graphic control extension");
        if (!in.Has(9)) Bad("truncated image");
        const int left = in.U16(), top = in.U16();
        const int image_width = in.U16(), image_height = in.U16();
        const std::uint8_t image_flags = in.Byte();
        if (image_width == 0 || image_height == 0) Bad("width or height is 0");
        // Each term is at most 65535, so the sums fit an int. A left edge of 40 with a width of 11
        // makes 51, which is refused.
        if (left + image_width > width || top + image_height > height)
          Bad("image outside the logical screen");
        if (image_flags & 0x80) {
          if (!in.Has(ColourTableBytes(image_flags))) Bad("truncated image");
          in.Skip(ColourTableBytes(image_flags));
        } else if (!global_table) {
          Bad("no colour table");
        }
        if (!in.Has(1)) Bad("truncated image");
        const std::uint8_t code_size = in.Byte();
        if (code_size > 8) Bad("LZW code size above 8");
        if (code_size < 2) Bad("LZW code size below 2");
        SkipSubBlocks(in, "truncated image");
        ++images;
        break;
      }
      default:
        Bad("unknown block");
    }
  }
}

struct MemoryInput {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

// The read callback for giflib: near the end it hands over the fewer bytes that are left, then 0.
// Since position never passes the size, the subtraction cannot wrap.
int ReadMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto& in = *static_cast<MemoryInput*>(gif->UserData);
  if (length <= 0) return 0;
  const std::size_t count =
      std::min(static_cast<std::size_t>(length), in.bytes.size() - in.position);
  std::memcpy(buffer, in.bytes.data() + in.position, count);
  in.position += count;
  return static_cast<int>(count);
}

struct GifReaderClose {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifReader = std::unique_ptr<GifFileType, GifReaderClose>;

[[noreturn]] void GiflibFailed(int error) {
  if (error == D_GIF_ERR_EOF_TOO_SOON || error == D_GIF_ERR_READ_FAILED) Bad("truncated image");
  const char* what = GifErrorString(error);
  Bad(std::string("undecodable (").append(what ? what : "unknown giflib error").append(")"));
}

// Extensions read ahead of an image are kept with that image by giflib; the block returned belongs
// to the open GIF and goes when it is closed.
const ExtensionBlock* FindControlExtension(const SavedImage& image) {
  if (image.ExtensionBlocks == nullptr) return nullptr;
  for (int i = 0; i < image.ExtensionBlockCount; ++i)
    if (image.ExtensionBlocks[i].Function == GRAPHICS_EXT_FUNC_CODE)
      return &image.ExtensionBlocks[i];
  return nullptr;
}

}  // namespace

DecodedGif DecodeGif(std::span<const std::uint8_t> file) {
  CheckStructure(file);

  // The open GIF keeps a pointer to this, so it is declared first and thus destroyed last.
  MemoryInput input{file};
  int error = 0;
  const GifReader gif(DGifOpen(&input, ReadMemory, &error));
  if (!gif) GiflibFailed(error);
  if (DGifSlurp(gif.get()) == GIF_ERROR) GiflibFailed(gif->Error);

  // The structure was checked above; giflib's own view is checked again before
  // any of its pointers or sizes is trusted.
  if (gif->ImageCount < 1 || gif->SavedImages == nullptr) Bad("no image");
  const SavedImage& image = gif->SavedImages[0];
  const GifImageDesc& rect = image.ImageDesc;
  if (gif->SWidth != kPictureSize || gif->SHeight != kPictureSize) Bad("not 50 by 50 pixels");
  if (rect.Left < 0 || rect.Top < 0 || rect.Width <= 0 || rect.Height <= 0 ||
      rect.Left + rect.Width > gif->SWidth || rect.Top + rect.Height > gif->SHeight)
    Bad("image outside the logical screen");
  if (image.RasterBits == nullptr) Bad("no image");
  const ColorMapObject* table = rect.ColorMap != nullptr ? rect.ColorMap : gif->SColorMap;
  if (table == nullptr || table->Colors == nullptr || table->ColorCount <= 0)
    Bad("no colour table");

  const ExtensionBlock* control = FindControlExtension(image);
  if (control == nullptr) Bad("no graphic control extension");
  if (control->ByteCount != 4) Bad("graphic control extension of wrong length");
  GraphicsControlBlock gcb{};
  if (DGifSavedExtensionToGCB(gif.get(), 0, &gcb) == GIF_ERROR)
    Bad("graphic control extension of wrong length");
  const int transparent = gcb.TransparentColor;
  // NO_TRANSPARENT_COLOR is negative, so it has to be let through before the range test. With a
  // table of 4 colours, indices 0 to 3 pass.
  if (transparent != NO_TRANSPARENT_COLOR && (transparent < 0 || transparent >= table->ColorCount))
    Bad("transparent index outside the colour table");

  // The pixels start as 0, which is alpha 0; those outside the image's rectangle or of the
  // transparent index keep it by never being written.
  DecodedGif decoded{
      gif->SWidth, gif->SHeight,
      std::vector<std::uint32_t>(static_cast<std::size_t>(kPictureSize) * kPictureSize)};
  for (int y = 0; y < rect.Height; ++y) {
    for (int x = 0; x < rect.Width; ++x) {
      const int index = image.RasterBits[y * rect.Width + x];
      // Raster bytes are unsigned, so only the upper bound needs a test. A code size of 8 allows
      // indices up to 255 however small the table is.
      if (index >= table->ColorCount) Bad("pixel outside the colour table");
      if (index == transparent) continue;
      const GifColorType colour = table->Colors[index];
      // With the rectangle at left 5 and top 2, its pixel x 3, y 1 lands at (2 + 1) * 50 + 5 + 3 =
      // 158.
      decoded.argb[static_cast<std::size_t>((rect.Top + y) * decoded.width + rect.Left + x)] =
          0xFF000000u | std::uint32_t{colour.Red} << 16 | std::uint32_t{colour.Green} << 8 |
          colour.Blue;
    }
  }
  return decoded;
}

}  // namespace host::posix
