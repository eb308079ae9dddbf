#include "host/x11/monitor_query.h"

#include <X11/Xlib-xcb.h>

#include <vector>

namespace host::x11 {

void MonitorQuery::AskForExtensions(Display* display) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  xcb_prefetch_extension_data(connection, &xcb_randr_id);
  xcb_prefetch_extension_data(connection, &xcb_xinerama_id);
}

MonitorQuery::MonitorQuery(Display* display)
    : display_(display), connection_(XGetXCBConnection(display)) {
  // A round trip here only if AskForExtensions was not made first.
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection_, &xcb_randr_id);
  randr_ = randr != nullptr && randr->present;
  if (randr_)
    version_.Asked(connection_, xcb_randr_query_version(connection_, XCB_RANDR_MAJOR_VERSION,
                                                        XCB_RANDR_MINOR_VERSION)
                                    .sequence);
  const xcb_query_extension_reply_t* xinerama =
      xcb_get_extension_data(connection_, &xcb_xinerama_id);
  xinerama_ = xinerama != nullptr && xinerama->present;
}

MonitorLayout MonitorQuery::Read() {
  // The monitors asked for right behind the version, before its answer has
  // come: the server takes the version first, as it would after a wait. One
  // older than 1.5 answers GetMonitors with an error, which counts as no
  // monitors, and is not asked again.
  Ask();
  asked_ = false;
  version_.Wait(connection_);
  const auto* version = version_.reply();
  randr_ = version != nullptr && (version->major_version > 1 ||
                                  (version->major_version == 1 && version->minor_version >= 5));
  root_.Wait(connection_);
  monitors_.Wait(connection_);
  xinerama_active_.Wait(connection_);
  heads_.Wait(connection_);
  return FromAnswers();
}

void MonitorQuery::Ask() {
  asked_ = true;
  const auto root = static_cast<xcb_window_t>(DefaultRootWindow(display_));
  // The root's size too, as the server has it when it answers.
  root_.Asked(connection_, xcb_get_geometry(connection_, root).sequence);
  // Xinerama's heads too, asked at the same time: they count where RandR
  // has fewer than two monitors.
  if (randr_) monitors_.Asked(connection_, xcb_randr_get_monitors(connection_, root, 1).sequence);
  if (xinerama_) {
    xinerama_active_.Asked(connection_, xcb_xinerama_is_active(connection_).sequence);
    heads_.Asked(connection_, xcb_xinerama_query_screens(connection_).sequence);
  }
}

std::optional<MonitorLayout> MonitorQuery::Collect() {
  if (!asked_) return std::nullopt;
  // Each one polled, whether the one before has come or not: an answer
  // read from the socket is kept by XCB until taken.
  const bool root = root_.Poll(connection_);
  const bool monitors = monitors_.Poll(connection_);
  const bool active = xinerama_active_.Poll(connection_);
  const bool heads = heads_.Poll(connection_);
  if (!root || !monitors || !active || !heads) return std::nullopt;
  asked_ = false;
  return FromAnswers();
}

MonitorLayout MonitorQuery::FromAnswers() const {
  std::vector<ReportedMonitor> reported;
  if (const auto* reply = monitors_.reply()) {
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem > 0;
         xcb_randr_monitor_info_next(&it))
      reported.push_back(
          {{it.data->x, it.data->y, it.data->width, it.data->height}, it.data->primary != 0});
  }
  // Also where RandR 1.5 has only one monitor: a server of several screens
  // joined by Xinerama (Xephyr +xinerama, seen) reports only its first
  // screen's through RandR. The first head is the primary: RandR's own
  // Xinerama lists the primary output first.
  if (reported.size() < 2) {
    reported.clear();
    const auto* active = xinerama_active_.reply();
    const auto* heads = heads_.reply();
    if (active != nullptr && active->state != 0 && heads != nullptr) {
      const xcb_xinerama_screen_info_t* head = xcb_xinerama_query_screens_screen_info(heads);
      const int count = xcb_xinerama_query_screens_screen_info_length(heads);
      for (int i = 0; i < count; ++i)
        reported.push_back({{head[i].x_org, head[i].y_org, head[i].width, head[i].height}, i == 0});
    }
  }
  // No answer (a lost server): the size the connection began with.
  const int screen = DefaultScreen(display_);
  const xcb_get_geometry_reply_t* root = root_.reply();
  return LayOut(reported, root != nullptr ? PixelSize{root->width, root->height}
                                          : PixelSize{DisplayWidth(display_, screen),
                                                      DisplayHeight(display_, screen)});
}

}  // namespace host::x11
