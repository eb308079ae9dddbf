// The saver's own window: borderless, over the primary monitor, above everything,
// in no task bar; and the keyboard and pointer grabs it takes once mapped and
// keeps asking for while another client holds them.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <array>
#include <string>

#include "host/platform.h"
#include "host/scene_description.h"
#include "host/x11/draw_target.h"
#include "host/x11/x_resources.h"
#include "host/x11/xcb_answer.h"

namespace host::x11 {

class SaverWindow final : public DrawTarget {
 public:
  // Created unmapped at 0, 0 with the size of the default screen, in its
  // default visual, until placed. Watches the root window: its
  // ConfigureNotify tells of a new screen size (RandR), its substructure of
  // other windows mapped or raised over the saver's.
  SaverWindow(Display* display, const WindowRecord& record);

  Window id() const override { return window_.get(); }
  Visual* visual() const override { return DefaultVisual(display_, DefaultScreen(display_)); }
  int depth() const override { return DefaultDepth(display_, DefaultScreen(display_)); }
  PixelSize size() const override { return {area_.width, area_.height}; }
  bool exists() const { return window_.get() != None; }
  bool given() const override { return false; }

  // Maps the window and, once the server has mapped it, asks for the grabs
  // of the keyboard and the pointer.
  void Show(unsigned long background_pixel) override;
  // Asks again for a grab that another client held at the last try; does
  // nothing once both are had, or while an answer is still to come. Never
  // waits for the answer.
  void TakeMissingGrabs() override;
  // Takes the answers to TakeMissingGrabs that have come.
  void CollectAnswers() override;
  // Puts the window back above every other top-level window. A raise of the
  // top window changes nothing and the server tells no one of it.
  void Raise() override;
  // The normal pointer, or an invisible one while the display counter is
  // below 0. The cursor belongs to the window, so the pointer shows again
  // when the window goes, however the process ends.
  void ShowPointer(bool shown) override;  // the blank cursor is made the first time
  // Over `area` from now on, the primary monitor.
  void Place(const ScreenArea& area) override;
  // Of the window itself: anything but its place is put back.
  void Configure(const XConfigureEvent& event) override;
  // The server drops a window's grabs when it is unmapped: they are taken
  // again once it is mapped again.
  void Unmapped(const XUnmapEvent& event) override;
  void Mapped(const XMapEvent& event) override;
  // Maps the window again, at its place, after another client unmapped,
  // moved or resized it.
  void PutBack() override;
  bool IsDeleteRequest(const XClientMessageEvent& message) const override;
  // Nothing is freed.
  void Vanished() override { window_.Forget(); }
  // Destroys the window and sees the server do it, waiting a moment at most.
  void Release(bool can_send) override;

 private:
  // The properties whose atoms were asked for at the creation: set at the
  // show, before the map, when a window manager reads them.
  void SetAtomProperties();

  enum AtomName {
    kWmProtocols,
    kWmDeleteWindow,
    kNetWmName,
    kUtf8String,
    kNetWmState,
    kNetWmStateFullscreen,
    kNetWmStateSkipTaskbar,
    kNetWmStateAbove,
    kAtomCount
  };

  Display* display_;
  ScreenArea area_;
  WindowHandle window_;
  CursorHandle blank_cursor_;
  std::string caption_;
  std::array<PendingAtom, kAtomCount> atoms_;
  Atom wm_protocols_ = None;
  Atom wm_delete_window_ = None;
  // Told by the window's own StructureNotify, not the root's substructure,
  // which tells the same again.
  bool IsOwn(Window event_window, Window window) const {
    return exists() && event_window == window_.get() && window == window_.get();
  }

  bool mapped_ = false;
  bool unmapped_by_other_ = false;  // to be mapped again
  bool misplaced_ = false;          // to be put back over its place
  bool grabs_due_ = false;          // mapped again: the grabs go with the next requests

  struct Grab {
    enum class State { Missing, Asked, Had } state = State::Missing;
    unsigned sequence = 0;  // of the request, while Asked
    bool missing_told = false;

    void Asked(unsigned request);
    template <typename Reply>
    void Collect(xcb_connection_t* connection, const char* warning);
    // The server drops the grabs of a window it unmaps.
    void Drop(xcb_connection_t* connection);
  };
  Grab keyboard_;
  Grab pointer_;
};

}  // namespace host::x11
