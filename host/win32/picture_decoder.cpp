/*
 * Turns an encoded picture in memory into a DIB section through a chain of WIC objects: stream,
 * decoder, frame, converter. The constructor's COM start and factory are shared by all decodes; if
 * either fails, Decode hands back that reason each time. Every failure comes back as a short text
 * with a null picture.
 */
#include "host/win32/picture_decoder.h"

#include <climits>

namespace host::win32 {

PictureDecoder::PictureDecoder() {
  const HRESULT started =
      CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // S_FALSE, COM already started on this thread, passes as success and still needs its
  // CoUninitialize; a failed start must not get one.
  if (FAILED(started)) {
    failure_ = "COM does not start";
    return;
  }
  com_started_ = true;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(factory_.Put()))))
    failure_ = "no imaging component (WIC)";
}

PictureDecoder::~PictureDecoder() {
  // Members are destroyed only after this body, so without the explicit reset the factory would be
  // released after COM had stopped.
  factory_.Reset();
  if (com_started_) CoUninitialize();
}

Decoded PictureDecoder::Decode(std::span<const std::uint8_t> file) const {
  if (!factory_) return {nullptr, failure_};
  // The stream takes its length as a DWORD, so a larger size would be cut short by the cast below.
  if (file.empty() || file.size() > MAXDWORD) return {nullptr, "no data"};

  ComPtr<IWICStream> stream;
  // The stream only reads from the buffer; the interface just is not const.
  if (FAILED(factory_->CreateStream(stream.Put())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(file.data()),
                                          static_cast<DWORD>(file.size()))))
    return {nullptr, "cannot read it"};
  ComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(factory_->CreateDecoderFromStream(stream.Get(), nullptr,
                                               WICDecodeMetadataCacheOnDemand, decoder.Put())))
    return {nullptr, "not a format WIC decodes"};
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(decoder->GetFrame(0, frame.Put()))) return {nullptr, "no frame"};
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory_->CreateFormatConverter(converter.Put())) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return {nullptr, "cannot convert to 32-bit BGRA"};

  UINT width = 0, height = 0;
  if (FAILED(converter->GetSize(&width, &height))) return {nullptr, "no size"};
  // CopyPixels counts bytes in a UINT and a DIB's sides are LONGs.
  const std::uint64_t stride = std::uint64_t{width} * 4;
  // With both sides within INT_MAX the product fits 64 bits, so the check below sees the true
  // size: 800 by 600 gives a stride of 3200 and 1920000 bytes. Rows of 4-byte pixels need no
  // padding, so this is the DIB's own stride too.
  const std::uint64_t bytes = stride * height;
  if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX || bytes > UINT_MAX)
    return {nullptr, "size out of range"};

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, as WIC writes rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The bitmap owns the memory behind bits, which goes when the bitmap is deleted.
  UniqueBitmap dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib || bits == nullptr) return {nullptr, "no memory for its pixels"};
  // A null rectangle means the whole picture.
  if (FAILED(converter->CopyPixels(nullptr, static_cast<UINT>(stride), static_cast<UINT>(bytes),
                                   static_cast<BYTE*>(bits))))
    return {nullptr, "cannot decode its pixels"};
  return {std::make_unique<DibPicture>(static_cast<int>(width), static_cast<int>(height),
                                       std::move(dib)),
          {}};
}

}  // namespace host::win32
