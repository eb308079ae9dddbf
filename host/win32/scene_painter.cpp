#include "host/win32/scene_painter.h"

namespace host::win32 {
namespace {
void Compose(HDC dc, const RECT& area, HBRUSH background, const DibPicture* sprite, POINT at) {
  FillRect(dc, &area, background);
  if (sprite == nullptr) return;
  UniqueDc source(CreateCompatibleDC(dc));
  if (!source) return;
  SelectedObject selected(source.get(), sprite->bitmap.get());
  if (!selected) return;
  // The DIB is premultiplied, which is what AC_SRC_ALPHA expects: alpha 0
  // leaves the background as it is.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, at.x, at.y, sprite->width, sprite->height, source.get(), 0, 0, sprite->width,
             sprite->height, blend);
}
}  // namespace

void PaintArea(HDC target, const RECT& area, HBRUSH background, const DibPicture* sprite,
               POINT at) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  UniqueDc buffer(CreateCompatibleDC(target));
  UniqueBitmap pixels(CreateCompatibleBitmap(target, width, height));
  if (!buffer || !pixels) {
    // Short of GDI memory: draw in place rather than not at all.
    Compose(target, area, background, sprite, at);
    return;
  }
  SelectedObject selected(buffer.get(), pixels.get());
  // The buffer's origin is the area's corner, so both paths draw in window
  // coordinates.
  SetViewportOrgEx(buffer.get(), -area.left, -area.top, nullptr);
  Compose(buffer.get(), area, background, sprite, at);
  BitBlt(target, area.left, area.top, width, height, buffer.get(), area.left, area.top, SRCCOPY);
}

}  // namespace host::win32
