// The monitors as the server reports them, asked for through XCB on Xlib's
// connection. Only the first read, at the show, waits for the answers: a
// change of the monitors may come from the very client that holds a server
// grab, and then the server answers no one else until the grab ends
// (XRRGetMonitors waited that long, deaf to every signal).
#pragma once

#include <X11/Xlib.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinerama.h>

#include <optional>

#include "host/x11/monitor_layout.h"
#include "host/x11/xcb_answer.h"

namespace host::x11 {

class MonitorQuery {
 public:
  // Asks whether the server has RandR and Xinerama, without waiting: made
  // before the start-up gate, whose round trips bring the answers. XCB
  // keeps what it learns of the extensions, so the requests made later send
  // nothing but themselves.
  static void AskForExtensions(Display* display);

  // Asks which version of RandR the server has, after AskForExtensions; a
  // round trip only when that was not made.
  explicit MonitorQuery(Display* display);

  // The layout now, waiting for the server's answers: one round trip, which
  // also brings the version's.
  MonitorLayout Read();
  // Asks for the monitors again, without waiting; answers of an earlier Ask
  // still to come are dropped.
  void Ask();
  // The layout once all the answers to the last Ask have come; none before,
  // and none again after. Never waits.
  std::optional<MonitorLayout> Collect();

 private:
  MonitorLayout FromAnswers() const;

  Display* display_;
  xcb_connection_t* connection_;
  bool randr_ = false;  // with its monitors: 1.5 or later, or not known yet
  bool xinerama_ = false;
  bool asked_ = false;  // answers to the last Ask still to be collected
  PendingAnswer<xcb_randr_query_version_reply_t> version_;
  PendingAnswer<xcb_get_geometry_reply_t> root_;
  PendingAnswer<xcb_randr_get_monitors_reply_t> monitors_;
  PendingAnswer<xcb_xinerama_is_active_reply_t> xinerama_active_;
  PendingAnswer<xcb_xinerama_query_screens_reply_t> heads_;
};

}  // namespace host::x11
