// The monitors of the X screen, as the saver lays itself over them: the
// primary one, which the form's window covers and the butterfly flies in,
// and the others, each of which gets a plain cover.
#pragma once

#include <span>
#include <vector>

#include "host/platform.h"

namespace host::x11 {

// A rectangle of the root window, in pixels.
struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenArea&) const = default;
};

// A monitor as the server reports it.
struct ReportedMonitor {
  ScreenArea area;
  bool primary = false;
};

struct MonitorLayout {
  ScreenArea primary;
  std::vector<ScreenArea> others;  // in the order the server lists them
  bool operator==(const MonitorLayout&) const = default;
};

// The layout of `reported` on a root window of `root` size: the primary is
// the one marked so, else the one that holds the root's origin, else the
// first. Each monitor is cut to the root (a screen shrunk with `xrandr --fb`
// keeps its output's old mode); one that mirrors the primary or another one
// already listed, or shows nothing of the root, is left out. With fewer than
// two monitors the primary is the whole root window.
MonitorLayout LayOut(std::span<const ReportedMonitor> reported, PixelSize root);

}  // namespace host::x11
