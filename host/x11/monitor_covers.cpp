#include "host/x11/monitor_covers.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>

#include "host/x11/blank_cursor.h"

namespace host::x11 {
namespace {
// As the form's window: no EnterWindowMask, since a cover mapped under the
// pointer must not count as a move. Once the form's window holds the grabs
// it gets all of these, with places relative to it, wherever the pointer is.
constexpr long kCoverInputMask =
    KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
}  // namespace

MonitorCovers::MonitorCovers(Display* display)
    : display_(display), layout_(ReadMonitorLayout(display)) {
  int error_base = 0;
  if (XRRQueryExtension(display, &randr_event_base_, &error_base))
    XRRSelectInput(display, DefaultRootWindow(display), RRScreenChangeNotifyMask);
  else
    randr_event_base_ = -1;
}

bool MonitorCovers::IsLayoutChange(XEvent& event) const {
  const bool randr =
      randr_event_base_ >= 0 && event.type == randr_event_base_ + RRScreenChangeNotify;
  const bool root_resized =
      event.type == ConfigureNotify && event.xconfigure.window == DefaultRootWindow(display_);
  // Xlib's DisplayWidth and DisplayHeight follow only through this.
  if (randr || root_resized) XRRUpdateConfiguration(&event);
  return randr || root_resized;
}

bool MonitorCovers::Follow() {
  MonitorLayout now = ReadMonitorLayout(display_);
  if (now == layout_) return false;
  layout_ = std::move(now);
  if (form_ != None) Place();
  return true;
}

void MonitorCovers::Show(unsigned long background_pixel, Window form) {
  background_pixel_ = background_pixel;
  form_ = form;
  Place();
}

void MonitorCovers::Place() {
  const std::vector<ScreenArea>& areas = layout_.others;
  if (covers_.size() > areas.size()) covers_.resize(areas.size());
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const ScreenArea& area = areas[i];
    const auto width = static_cast<unsigned>(area.width);
    const auto height = static_cast<unsigned>(area.height);
    if (i < covers_.size()) {
      XMoveResizeWindow(display_, covers_[i].get(), area.x, area.y, width, height);
      continue;
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = background_pixel_;
    attributes.border_pixel = 0;
    attributes.event_mask = kCoverInputMask;
    attributes.cursor = Pointer();
    covers_.emplace_back(
        display_,
        XCreateWindow(display_, DefaultRootWindow(display_), area.x, area.y, width, height, 0,
                      CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask | CWCursor,
                      &attributes));
    // Beneath the form's window before it is mapped (a map does not
    // restack): a cover over a monitor that overlaps the primary one must
    // not hide the butterfly.
    XWindowChanges below{};
    below.sibling = form_;
    below.stack_mode = Below;
    XConfigureWindow(display_, covers_.back().get(), CWSibling | CWStackMode, &below);
    XMapWindow(display_, covers_.back().get());
  }
}

void MonitorCovers::StackBelow(Window form) const {
  if (covers_.empty()) return;
  std::vector<Window> order{form};
  for (const WindowHandle& cover : covers_) order.push_back(cover.get());
  XRestackWindows(display_, order.data(), static_cast<int>(order.size()));
}

void MonitorCovers::ShowPointer(bool shown) {
  pointer_shown_ = shown;
  for (const WindowHandle& cover : covers_) XDefineCursor(display_, cover.get(), Pointer());
}

Cursor MonitorCovers::Pointer() {
  if (pointer_shown_) return None;
  if (blank_cursor_.get() == None)
    blank_cursor_ = MakeBlankCursor(display_, DefaultRootWindow(display_));
  return blank_cursor_.get();
}

bool MonitorCovers::Holds(Window window) const {
  return std::any_of(covers_.begin(), covers_.end(),
                     [window](const WindowHandle& cover) { return cover.get() == window; });
}

}  // namespace host::x11
