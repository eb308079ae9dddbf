/*
 * Keeps one sprite on a window by comparing two states: the placement wanted and the placement
 * last drawn. Want overwrites the first, while Repaint and Refill gather damage into one
 * rectangle; Paint then settles both. A changed placement is copied over the old and new places
 * together, and an unchanged one has just its damaged part copied again. The source is the
 * picture's prepared pixmap, so the picture must have been prepared before Paint draws it. A
 * default-constructed painter has no display, and its Paint, Repaint and Refill do nothing.
 */
#include "host/x11/sprite_painter.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "host/posix/naive_repaint.h"

namespace host::x11 {
namespace {
using posix::kNaiveRepaint;

// The right and bottom edges are exclusive: x 10 with width 5 ends at 15, the first column
// outside.
struct Rect {
  int x, y, width, height;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
};

Rect Union(const Rect& a, const Rect& b) {
  const int x = std::min(a.x, b.x);
  const int y = std::min(a.y, b.y);
  return {x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

Rect Intersection(const Rect& a, const Rect& b) {
  const int x = std::max(a.x, b.x);
  const int y = std::max(a.y, b.y);
  // Rectangles that do not meet would give a negative size; it is held at 0, which RepaintExposed
  // tests for.
  return {x, y, std::max(0, std::min(a.right(), b.right()) - x),
          std::max(0, std::min(a.bottom(), b.bottom()) - y)};
}

bool Contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

// Back to the window's background. A width or height of 0 would clear to the
// window's edge, so an empty rectangle clears nothing.
void Clear(Display* display, Window window, const Rect& rect) {
  if (rect.width > 0 && rect.height > 0)
    XClearArea(display, window, rect.x, rect.y, static_cast<unsigned>(rect.width),
               static_cast<unsigned>(rect.height), False);
}
}  // namespace

SpritePainter::SpritePainter(Display* display, Window window, GC gc)
    : display_(display), window_(window), gc_(gc) {}

void SpritePainter::Want(const SpriteState& sprite) {
  // A hidden sprite is kept as a null picture, so hiding and showing count as changes in Paint's
  // comparison.
  wanted_.picture = sprite.visible ? static_cast<const SpritePicture*>(sprite.picture) : nullptr;
  wanted_.x = sprite.x;
  wanted_.y = sprite.y;
}

void SpritePainter::Paint() {
  if (display_ == nullptr) return;
  const std::optional<XRectangle> exposed = std::exchange(exposed_, std::nullopt);
  if (!kNaiveRepaint && wanted_ == drawn_) {
    if (exposed) RepaintExposed(*exposed);
    return;
  }
  // The copy below covers the sprite's old place and its new one, where
  // anything exposed can need it.
  const Placed old = std::exchange(drawn_, wanted_);
  // With nothing drawn before, the empty rectangle sits at the new place; at 0, 0 it would stretch
  // the union to the window's corner.
  const Rect old_rect = old.picture ? Rect{old.x, old.y, old.picture->width, old.picture->height}
                                    : Rect{wanted_.x, wanted_.y, 0, 0};
  if (!wanted_.picture) {
    if (old.picture) Clear(display_, window_, old_rect);
    return;
  }
  const int margin = SpritePicture::kMargin;
  // The whole pixmap, margin included, as it would lie on the window with the picture at its new
  // place. A copy inside this outline finds a source pixel for every point, and the margin's
  // background wipes out the old sprite.
  const Rect prepared{wanted_.x - margin, wanted_.y - margin, wanted_.picture->width + 2 * margin,
                      wanted_.picture->height + 2 * margin};
  const Rect new_rect{wanted_.x, wanted_.y, wanted_.picture->width, wanted_.picture->height};
  Rect copy = Union(old_rect, new_rect);
  if (kNaiveRepaint) {
    // A width and height of 0 reach to the window's edges, so all of it is cleared and the old
    // place needs no copy.
    XClearArea(display_, window_, 0, 0, 0, 0, False);
    copy = new_rect;
  } else if (!Contains(prepared, copy)) {
    // A step wider than the margin (a screen of very high dpi): the old place
    // is cleared on its own.
    if (old.picture) Clear(display_, window_, old_rect);
    copy = new_rect;
  }
  // Subtracting the outline's corner turns window coordinates into pixmap ones. For a sprite 32
  // wide going from x 93 to 100, the outline starts at 84 and the copy at 93: 39 columns from
  // pixmap column 9.
  XCopyArea(display_, wanted_.picture->pixmap(), window_, gc_, copy.x - prepared.x,
            copy.y - prepared.y, static_cast<unsigned>(copy.width),
            static_cast<unsigned>(copy.height), copy.x, copy.y);
}

void SpritePainter::Repaint(const XRectangle& exposed) {
  if (display_ == nullptr) return;
  if (!exposed_) {
    exposed_ = exposed;
    return;
  }
  const Rect both = Union({exposed_->x, exposed_->y, exposed_->width, exposed_->height},
                          {exposed.x, exposed.y, exposed.width, exposed.height});
  exposed_ =
      XRectangle{static_cast<short>(both.x), static_cast<short>(both.y),
                 static_cast<unsigned short>(both.width), static_cast<unsigned short>(both.height)};
}

void SpritePainter::Refill(PixelSize size) {
  if (display_ == nullptr) return;
  if (!drawn_.picture) {
    Clear(display_, window_, {0, 0, size.width, size.height});
    return;
  }
  const Rect sprite{drawn_.x, drawn_.y, drawn_.picture->width, drawn_.picture->height};
  // Four strips surround the sprite: full-width ones above and below, then left and right at its
  // height. A strip with no room, as when the sprite touches or crosses an edge, has a size of 0
  // or less and is skipped by Clear.
  Clear(display_, window_, {0, 0, size.width, sprite.y});
  Clear(display_, window_, {0, sprite.bottom(), size.width, size.height - sprite.bottom()});
  Clear(display_, window_, {0, sprite.y, sprite.x, sprite.height});
  Clear(display_, window_, {sprite.right(), sprite.y, size.width - sprite.right(), sprite.height});
  Repaint({static_cast<short>(sprite.x), static_cast<short>(sprite.y),
           static_cast<unsigned short>(sprite.width), static_cast<unsigned short>(sprite.height)});
}

void SpritePainter::RepaintExposed(const XRectangle& exposed) {
  if (!drawn_.picture) return;
  const int margin = SpritePicture::kMargin;
  const Rect sprite{drawn_.x, drawn_.y, drawn_.picture->width, drawn_.picture->height};
  const Rect part = Intersection(sprite, {exposed.x, exposed.y, exposed.width, exposed.height});
  if (part.width == 0 || part.height == 0) return;
  // The picture's own corner lies at kMargin, kMargin in the pixmap, hence the margin added to the
  // offset.
  XCopyArea(display_, drawn_.picture->pixmap(), window_, gc_, part.x - drawn_.x + margin,
            part.y - drawn_.y + margin, static_cast<unsigned>(part.width),
            static_cast<unsigned>(part.height), part.x, part.y);
}

}  // namespace host::x11
