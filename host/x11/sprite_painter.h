// Draws the sprite into the window. Changes are only recorded as they come
// (the flight sets Left, then Top; the wing-beat sets Picture) and drawn once,
// just before the event loop waits: as one copy, from the new picture's
// prepared pixmap, of the union of the old and the new place.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "host/platform.h"
#include "host/x11/sprite_picture.h"

namespace host::x11 {

class SpritePainter {
 public:
  SpritePainter() = default;
  // `gc` must not ask for graphics exposures: a copy from a pixmap would then
  // send a NoExpose event, and wake the saver, every tick.
  SpritePainter(Display* display, Window window, GC gc);

  void Want(const SpriteState& sprite);
  // Draws what changed since the last call.
  void Paint();
  // The server has filled `exposed` with the background: the part of the
  // sprite inside it is put back at the next Paint, with the parts of other
  // exposures since, in one copy however many come.
  void Repaint(const XRectangle& exposed);
  // Another client may have drawn over the whole window (`size`) without an
  // exposure: all of it but the sprite's place goes back to the background
  // now, and the sprite is drawn anew at the next Paint, so the sprite
  // itself never flickers.
  void Refill(PixelSize size);

 private:
  struct Placed {
    const SpritePicture* picture = nullptr;
    int x = 0, y = 0;  // pixels
    bool operator==(const Placed&) const = default;
  };

  Display* display_ = nullptr;
  Window window_ = None;
  GC gc_ = nullptr;
  // The area around everything exposed since the last Paint.
  void RepaintExposed(const XRectangle& exposed);

  Placed wanted_, drawn_;
  std::optional<XRectangle> exposed_;
};

}  // namespace host::x11
