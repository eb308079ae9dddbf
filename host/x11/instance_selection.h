// The single-instance claim of the X11 saver: ownership of a selection, in
// the manner of ICCCM manager selections. The server keeps it, lets one
// client own it at a time and frees it when that client's connection closes,
// kill -9 included; it needs no file and no socket besides the X connection.
// Its scope is what the name says: "_FLITTERPANE_S<screen>", this screen of
// this display whatever the environment says, for the saver's own window;
// "_FLITTERPANE_W<id>" for a window given to draw in, since xscreensaver
// starts one hack per monitor, each in a window of its own, on one screen.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <vector>

#include "host/x11/x_resources.h"
#include "host/x11/xcb_answer.h"

namespace host::x11 {

class InstanceSelection {
 public:
  InstanceSelection(Display* display, std::optional<Window> given);

  // True when another client owns the selection. Otherwise this process takes
  // it (if it has not already) and keeps it until its connection closes.
  bool HeldElsewhere();
  // A client asked for the selection's value, as any client may of any
  // selection, and waits for the answer ICCCM owes it: there is none to
  // give, so a refusal goes to the requestor (SelectionNotify, property None)
  // with the next requests that the connection takes.
  void Refuse(const XSelectionRequestEvent& request);
  // Sends the refusals kept since the last call.
  void SendRefusals();
  // Another client took the selection from this process: as with a manager
  // selection, this saver has been replaced.
  bool TakenAway(const XSelectionClearEvent& clear) const {
    return owner_.get() != None && clear.window == owner_.get() && clear.selection == selection_;
  }

 private:
  Display* display_;
  std::string name_;
  PendingAtom name_atom_;  // asked at the creation
  Atom selection_ = None;
  WindowHandle owner_;  // small and never mapped, as a selection owner is
  // A few at most: a client that floods the saver with requests while
  // another holds the server would fill the saver's socket with the
  // refusals (44 bytes each). Those past them wait in vain, as for an owner
  // that has gone.
  static constexpr std::size_t kRefusalsKept = 16;
  std::vector<XSelectionRequestEvent> refusals_;
};

}  // namespace host::x11
