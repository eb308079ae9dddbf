// The saver's own window covers the primary monitor alone, as a maximized
// window does, so the butterfly never flies where no monitor shows it. Each
// other monitor gets a plain cover: an override-redirect window of the
// background colour, drawn by the server alone, that shows no pointer and
// takes keys, clicks and moves for the form's window. The layout is asked
// for again after each change the server tells of, and followed once the
// answers have come; a cover that another client takes away is put back.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "host/x11/monitor_layout.h"
#include "host/x11/monitor_query.h"
#include "host/x11/x_resources.h"

namespace host::x11 {

class MonitorCovers {
 public:
  // Reads the layout. Covers are made at the show, which also asks RandR,
  // where the server has it, to tell of the layout's changes.
  explicit MonitorCovers(Display* display);

  const MonitorLayout& layout() const { return layout_; }
  // Whether `event` may have changed the monitors: RandR's screen change,
  // or the root's new size.
  bool IsLayoutChange(const XEvent& event) const;
  // Asks for the layout again; never waits for the answers.
  void Ask() { query_.Ask(); }
  // Takes the answers that have come; never waits.
  void Collect();
  // Makes or drops the covers to match the layout that has come since the
  // last call, if any; true when it changed.
  bool Follow();
  // Of a cover itself: one that another client unmapped, moved, resized or
  // destroyed is put back, or made again, by PutBack.
  void Unmapped(const XUnmapEvent& event);
  void Configure(const XConfigureEvent& event);
  void Destroyed(const XDestroyWindowEvent& event);
  void PutBack();
  // Maps the covers, filled with `background_pixel`, beneath `form`.
  void Show(unsigned long background_pixel, Window form);
  // Puts the covers back just beneath `form`, which has just been raised.
  void StackBelow(Window form) const;
  // The blank pointer over the covers while the form's is blank.
  void ShowPointer(bool shown);
  bool Holds(Window window) const;

 private:
  struct Cover {
    WindowHandle window;     // None once another client destroyed it
    bool unmapped = false;   // by another client: to be mapped again
    bool misplaced = false;  // to be put back over its monitor
  };
  void Place();
  // A new cover over `area`, beneath the form's window, mapped.
  WindowHandle MakeCover(const ScreenArea& area);
  // Selects RandR's events, and asks for the layout once more.
  void WatchForChanges();
  // The cover that a StructureNotify event of its own tells of, if any: the
  // root's substructure, which the form's window watches, tells the same
  // again.
  Cover* Own(Window event_window, Window window);
  // The cursor the covers show now: None (the root's) or the blank one,
  // made the first time it is wanted.
  Cursor Pointer();

  Display* display_;
  int randr_event_base_ = -1;  // -1: no RandR
  MonitorQuery query_;
  MonitorLayout layout_;
  std::optional<MonitorLayout> answered_;  // come since the last Follow
  std::vector<Cover> covers_;              // one for each of layout_.others once shown
  bool put_back_due_ = false;              // a cover is unmapped or misplaced
  Window form_ = None;                     // set at the show
  unsigned long background_pixel_ = 0;
  bool pointer_shown_ = true;
  CursorHandle blank_cursor_;
};

}  // namespace host::x11
