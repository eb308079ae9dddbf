// Pictures decoded by the Windows Imaging Component into DIB sections that
// AlphaBlend draws directly.
#pragma once

#include "host/win32/win32_api.h"

#include <wincodec.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "host/form_host.h"
#include "host/win32/handles.h"

namespace host::win32 {

// A top-down 32-bit DIB section of premultiplied BGRA: the transparent colour
// of a GIF comes out with alpha 0.
struct DibPicture final : PictureImage {
  DibPicture(int width_px, int height_px, UniqueBitmap dib)
      : PictureImage(width_px, height_px), bitmap(std::move(dib)) {}
  UniqueBitmap bitmap;
};

struct Decoded {
  std::unique_ptr<DibPicture> picture;
  std::string_view failure;  // why there is no picture
};

class PictureDecoder {
 public:
  // Joins a single-threaded COM apartment and makes the WIC factory; check
  // failure() before decoding.
  PictureDecoder();
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  std::string_view failure() const { return failure_; }
  // Any format WIC knows; frame 0 of an animation.
  Decoded Decode(std::span<const std::uint8_t> file) const;

 private:
  bool com_started_ = false;
  ComPtr<IWICImagingFactory> factory_;  // released before COM stops
  std::string_view failure_;
};

}  // namespace host::win32
