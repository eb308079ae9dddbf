#include "host/x11/instance_selection.h"

#include <X11/Xlib-xcb.h>

#include <string>

namespace host::x11 {

InstanceSelection::InstanceSelection(Display* display, std::optional<Window> given)
    : display_(display),
      name_(given ? "_FLITTERPANE_W" + std::to_string(*given)
                  : "_FLITTERPANE_S" + std::to_string(DefaultScreen(display))) {
  // Asked now, taken at the look: the answer comes with the round trip that
  // the first request waited on sends, not in one of its own.
  name_atom_.Ask(XGetXCBConnection(display), name_);
}

bool InstanceSelection::HeldElsewhere() {
  if (owner_.get() != None) return false;
  const int screen = DefaultScreen(display_);
  const Atom selection = name_atom_.Take(XGetXCBConnection(display_));
  selection_ = selection;
  XSetWindowAttributes no_attributes{};
  WindowHandle window(display_, XCreateWindow(display_, RootWindow(display_, screen), -1, -1, 1, 1,
                                              0, 0, InputOnly, CopyFromParent, 0, &no_attributes));
  // XSetSelectionOwner takes a selection from its owner instead of failing,
  // so the look and the take must be one step: under a server grab no other
  // client's request comes between them. Hence also CurrentTime, which ICCCM
  // advises against only for owners that replace one another.
  XGrabServer(display_);
  if (XGetSelectionOwner(display_, selection) == None)
    XSetSelectionOwner(display_, selection, window.get(), CurrentTime);
  XUngrabServer(display_);
  // Read back, as ICCCM asks of a new owner; the round trip also sends the
  // ungrab on its way at once.
  if (XGetSelectionOwner(display_, selection) != window.get()) return true;
  owner_ = std::move(window);
  return false;
}

void InstanceSelection::Refuse(const XSelectionRequestEvent& request) {
  if (refusals_.size() < kRefusalsKept) refusals_.push_back(request);
}

void InstanceSelection::SendRefusals() {
  for (const XSelectionRequestEvent& request : refusals_) {
    XEvent refusal{};
    refusal.xselection.type = SelectionNotify;
    refusal.xselection.requestor = request.requestor;
    refusal.xselection.selection = request.selection;
    refusal.xselection.target = request.target;
    refusal.xselection.property = None;
    refusal.xselection.time = request.time;
    // No event mask: ICCCM has it sent so that it reaches the requestor's
    // client whatever the window selects.
    XSendEvent(display_, request.requestor, False, NoEventMask, &refusal);
  }
  refusals_.clear();
}

}  // namespace host::x11
