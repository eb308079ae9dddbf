// Drawing the window's content: the background, and the sprite alpha-blended
// over it.
#pragma once

#include "host/win32/win32_api.h"

#include "host/win32/picture_decoder.h"

namespace host::win32 {

// Paints `area` (window coordinates) of the window into `target`: the
// background brush, then `sprite`, if any, with its top-left corner at `at`
// and its transparent pixels undrawn. Composes off-screen and copies once, so
// the background never shows where the sprite is about to be drawn.
void PaintArea(HDC target, const RECT& area, HBRUSH background, const DibPicture* sprite, POINT at);

}  // namespace host::win32
