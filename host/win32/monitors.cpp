/*
 * Takes a snapshot of the monitor rectangles, with the primary one apart from the rest, and
 * compares two snapshots to show whether the layout has changed.
 */
#include "host/win32/monitors.h"

#include <algorithm>

namespace host::win32 {
namespace {
bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Runs inside EnumDisplayMonitors, so the caller's local vector is still alive; returning FALSE
// would end the enumeration early.
BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT area, LPARAM list) {
  reinterpret_cast<std::vector<RECT>*>(list)->push_back(*area);
  return TRUE;
}
}  // namespace

// Order counts: the same monitors enumerated in another order compare unequal. The four-iterator
// std::equal also handles lists of different lengths.
bool MonitorLayout::operator==(const MonitorLayout& other) const {
  return SameRect(primary, other.primary) &&
         std::equal(others.begin(), others.end(), other.others.begin(), other.others.end(),
                    SameRect);
}

MonitorLayout CurrentMonitors() {
  MonitorLayout layout;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // The primary monitor holds the virtual screen's origin by definition.
  if (GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info))
    layout.primary = info.rcMonitor;
  else
    layout.primary = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  std::vector<RECT> all;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&all));
  // A monitor that mirrors the primary one shows the form's window already.
  for (const RECT& monitor : all) {
    const auto same = [&monitor](const RECT& seen) { return SameRect(seen, monitor); };
    // Monitors mirroring each other are kept once, so two at the same place give one entry.
    if (!same(layout.primary) && std::none_of(layout.others.begin(), layout.others.end(), same))
      layout.others.push_back(monitor);
  }
  return layout;
}

}  // namespace host::win32
