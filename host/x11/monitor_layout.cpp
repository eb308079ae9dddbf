/*
 * Turns the reported monitors into one primary area and the distinct other areas. LayOut cuts each
 * monitor to the root and drops the empty ones before it picks the primary, so a monitor marked
 * primary but wholly off the root is never chosen.
 */
#include "host/x11/monitor_layout.h"

#include <algorithm>

namespace host::x11 {
namespace {
ScreenArea CutTo(const ScreenArea& area, PixelSize root) {
  const int x = std::max(area.x, 0);
  const int y = std::max(area.y, 0);
  const int right = std::min(area.x + area.width, root.width);
  const int bottom = std::min(area.y + area.height, root.height);
  // An area beyond the root gives a negative difference, held at 0: x 2000 on a root 1920 wide
  // gives 1920 - 2000 = -80, so width 0.
  return {x, y, std::max(right - x, 0), std::max(bottom - y, 0)};
}

bool HoldsOrigin(const ScreenArea& area) {
  return area.x <= 0 && area.y <= 0 && area.x + area.width > 0 && area.y + area.height > 0;
}

}  // namespace

MonitorLayout LayOut(std::span<const ReportedMonitor> reported, PixelSize root) {
  const ScreenArea whole{0, 0, root.width, root.height};
  std::vector<ReportedMonitor> shown;
  for (const ReportedMonitor& monitor : reported) {
    const ScreenArea area = CutTo(monitor.area, root);
    if (area.width > 0 && area.height > 0) shown.push_back({area, monitor.primary});
  }
  // Mirrors still count here: two monitors with the same area pass, and give a primary with no
  // others.
  if (shown.size() < 2) return {whole, {}};
  auto primary = std::find_if(shown.begin(), shown.end(),
                              [](const ReportedMonitor& monitor) { return monitor.primary; });
  if (primary == shown.end())
    primary = std::find_if(shown.begin(), shown.end(), [](const ReportedMonitor& monitor) {
      return HoldsOrigin(monitor.area);
    });
  if (primary == shown.end()) primary = shown.begin();
  MonitorLayout layout{primary->area, {}};
  for (const ReportedMonitor& monitor : shown) {
    const bool listed =
        monitor.area == layout.primary ||
        std::find(layout.others.begin(), layout.others.end(), monitor.area) != layout.others.end();
    if (!listed) layout.others.push_back(monitor.area);
  }
  return layout;
}

}  // namespace host::x11
