// The window the X11 saver draws in: its own (SaverWindow), or the one an
// xscreensaver daemon gives it (HackWindow). The platform code reads the
// same in both modes; what only the saver's own window does (the grabs, the
// stacking, the pointer, the window manager's close) does nothing in a
// window that belongs to someone else.
#pragma once

#include <X11/Xlib.h>

#include "host/platform.h"
#include "host/x11/monitor_layout.h"

namespace host::x11 {

class DrawTarget {
 public:
  virtual ~DrawTarget() = default;

  virtual Window id() const = 0;
  virtual Visual* visual() const = 0;
  virtual int depth() const = 0;
  // The inner area, in pixels.
  virtual PixelSize size() const = 0;
  // Puts the saver on the screen, the server filling what it exposes with
  // `background_pixel`.
  virtual void Show(unsigned long background_pixel) = 0;
  // Done with it: the saver's own window is destroyed, a given one is left
  // to its owner. `can_send`: the connection takes requests now; when it
  // does not, nothing is sent or waited for, and the server drops what is
  // left with the connection at the exit.
  virtual void Release(bool can_send) = 0;
  // A ConfigureNotify seen by the saver (of its window, or of the root): the
  // size follows the window or the screen.
  virtual void Configure(const XConfigureEvent& event) = 0;
  // Another client destroyed the window: no request names it again.
  virtual void Vanished() = 0;
  // True for a window given by a daemon, which ends the saver by destroying
  // it only after a SIGTERM.
  virtual bool given() const = 0;

  // The saver's own window goes over `area`, the primary monitor; a given
  // window stays where its owner put it.
  virtual void Place(const ScreenArea& area) { (void)area; }
  // The grabs of the saver's own window: asked for on the ticks, without
  // waiting; the answers taken once they have come.
  virtual void TakeMissingGrabs() {}
  virtual void CollectAnswers() {}
  // Another client may have unmapped, moved or resized the saver's own
  // window: Unmapped, Mapped and Configure see it, PutBack undoes it.
  virtual void Unmapped(const XUnmapEvent& event) { (void)event; }
  virtual void Mapped(const XMapEvent& event) { (void)event; }
  virtual void PutBack() {}
  virtual void Raise() {}
  virtual void ShowPointer(bool shown) { (void)shown; }
  virtual bool IsDeleteRequest(const XClientMessageEvent& message) const {
    (void)message;
    return false;
  }
};

}  // namespace host::x11
