#include "host/x11/monitor_layout.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <memory>

namespace host::x11 {
namespace {
ScreenArea CutTo(const ScreenArea& area, PixelSize root) {
  const int x = std::max(area.x, 0);
  const int y = std::max(area.y, 0);
  const int right = std::min(area.x + area.width, root.width);
  const int bottom = std::min(area.y + area.height, root.height);
  return {x, y, std::max(right - x, 0), std::max(bottom - y, 0)};
}

bool HoldsOrigin(const ScreenArea& area) {
  return area.x <= 0 && area.y <= 0 && area.x + area.width > 0 && area.y + area.height > 0;
}

std::vector<ReportedMonitor> RandrMonitors(Display* display, Window root) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(display, &event_base, &error_base) ||
      !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5))
    return {};
  int count = 0;
  const std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> monitors(
      XRRGetMonitors(display, root, True, &count), XRRFreeMonitors);
  std::vector<ReportedMonitor> reported;
  for (int i = 0; monitors && i < count; ++i) {
    const XRRMonitorInfo& monitor = monitors.get()[i];
    reported.push_back(
        {{monitor.x, monitor.y, monitor.width, monitor.height}, monitor.primary != 0});
  }
  return reported;
}

std::vector<ReportedMonitor> XineramaHeads(Display* display) {
  int event_base = 0, error_base = 0;
  if (!XineramaQueryExtension(display, &event_base, &error_base) || !XineramaIsActive(display))
    return {};
  int count = 0;
  const std::unique_ptr<XineramaScreenInfo, decltype(&XFree)> heads(
      XineramaQueryScreens(display, &count), XFree);
  std::vector<ReportedMonitor> reported;
  for (int i = 0; heads && i < count; ++i) {
    const XineramaScreenInfo& head = heads.get()[i];
    reported.push_back({{head.x_org, head.y_org, head.width, head.height}, i == 0});
  }
  return reported;
}
}  // namespace

MonitorLayout LayOut(std::span<const ReportedMonitor> reported, PixelSize root) {
  const ScreenArea whole{0, 0, root.width, root.height};
  std::vector<ReportedMonitor> shown;
  for (const ReportedMonitor& monitor : reported) {
    const ScreenArea area = CutTo(monitor.area, root);
    if (area.width > 0 && area.height > 0) shown.push_back({area, monitor.primary});
  }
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

MonitorLayout ReadMonitorLayout(Display* display) {
  const int screen = DefaultScreen(display);
  const PixelSize root{DisplayWidth(display, screen), DisplayHeight(display, screen)};
  std::vector<ReportedMonitor> reported = RandrMonitors(display, RootWindow(display, screen));
  if (reported.size() < 2) reported = XineramaHeads(display);
  return LayOut(reported, root);
}

}  // namespace host::x11
