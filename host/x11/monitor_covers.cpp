#include "host/x11/monitor_covers.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <utility>

#include "host/x11/blank_cursor.h"
#include "host/x11/window_place.h"

namespace host::x11 {
namespace {
// As the form's window: no EnterWindowMask, since a cover mapped under the
// pointer must not count as a move. Once the form's window holds the grabs
// it gets all of these, with places relative to it, wherever the pointer is.
constexpr long kCoverInputMask =
    KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// And of the cover itself: another client may unmap, move or resize it.
constexpr long kCoverEventMask = kCoverInputMask | StructureNotifyMask;
}  // namespace

MonitorCovers::MonitorCovers(Display* display)
    : display_(display), query_(display), layout_(query_.Read()) {}

bool MonitorCovers::IsLayoutChange(const XEvent& event) const {
  const bool randr =
      randr_event_base_ >= 0 && event.type == randr_event_base_ + RRScreenChangeNotify;
  const bool root_resized =
      event.type == ConfigureNotify && event.xconfigure.window == DefaultRootWindow(display_);
  // Not through XRRUpdateConfiguration, which asks the server for RENDER's
  // opcode the first time it sees a RandR event (XRenderSetSubpixelOrder,
  // seen): a round trip that the very client that changed the monitors from
  // within its server grab holds up. Nor is the root's size taken from the
  // event: under Xinerama it tells of the first screen's own root (320x240
  // on a Xephyr whose joined root is 720x300, seen). The query asks the
  // server for it.
  return randr || root_resized;
}

void MonitorCovers::Collect() {
  if (auto layout = query_.Collect()) answered_ = std::move(layout);
}

bool MonitorCovers::Follow() {
  if (!answered_) return false;
  MonitorLayout now = std::move(*answered_);
  answered_.reset();
  if (now == layout_) return false;
  layout_ = std::move(now);
  if (form_ != None) Place();
  return true;
}

MonitorCovers::Cover* MonitorCovers::Own(Window event_window, Window window) {
  if (event_window != window) return nullptr;
  const auto cover = std::find_if(covers_.begin(), covers_.end(),
                                  [window](const Cover& c) { return c.window.get() == window; });
  return cover == covers_.end() ? nullptr : &*cover;
}

void MonitorCovers::Unmapped(const XUnmapEvent& event) {
  // A cover the saver destroys is unmapped first; it has left covers_ by
  // then.
  if (Cover* cover = Own(event.event, event.window)) {
    cover->unmapped = true;
    put_back_due_ = true;
  }
}

void MonitorCovers::Configure(const XConfigureEvent& event) {
  Cover* cover = Own(event.event, event.window);
  if (cover == nullptr) return;
  const ScreenArea& area = layout_.others[static_cast<std::size_t>(cover - covers_.data())];
  cover->misplaced = StandsElsewhere(event, area);
  put_back_due_ = put_back_due_ || cover->misplaced;
}

void MonitorCovers::Destroyed(const XDestroyWindowEvent& event) {
  // A cover the saver destroys has left covers_ by then.
  if (Cover* cover = Own(event.event, event.window)) {
    cover->window.Forget();
    put_back_due_ = true;
  }
}

void MonitorCovers::PutBack() {
  if (!std::exchange(put_back_due_, false)) return;
  for (std::size_t i = 0; i < covers_.size(); ++i) {
    Cover& cover = covers_[i];
    if (cover.window.get() == None) {
      cover = {MakeCover(layout_.others[i])};
      continue;
    }
    if (std::exchange(cover.misplaced, false))
      PutInPlace(display_, cover.window.get(), layout_.others[i]);
    // Where it stood in the stack, beneath the form's window: a map does
    // not restack.
    if (std::exchange(cover.unmapped, false)) XMapWindow(display_, cover.window.get());
  }
}

void MonitorCovers::Show(unsigned long background_pixel, Window form) {
  background_pixel_ = background_pixel;
  form_ = form;
  Place();
  WatchForChanges();
}

void MonitorCovers::WatchForChanges() {
  // Only once the windows are up: Xlib's query of the extension, which
  // gives it RandR's events, is three round trips (RANDR's opcode, then
  // the Generic Event Extension's and its version, seen), and the first of
  // them sends the covers on their way.
  int error_base = 0;
  if (!XRRQueryExtension(display_, &randr_event_base_, &error_base)) {
    randr_event_base_ = -1;
    return;
  }
  XRRSelectInput(display_, DefaultRootWindow(display_), RRScreenChangeNotifyMask);
  // A change since the layout was read, before the server sent its events:
  // the answers, which come after the selection, tell of it.
  query_.Ask();
}

void MonitorCovers::Place() {
  const std::vector<ScreenArea>& areas = layout_.others;
  if (covers_.size() > areas.size()) covers_.resize(areas.size());
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const ScreenArea& area = areas[i];
    if (i == covers_.size()) {
      covers_.push_back({MakeCover(area)});
    } else if (covers_[i].window.get() == None) {
      covers_[i] = {MakeCover(area)};
    } else {
      XMoveResizeWindow(display_, covers_[i].window.get(), area.x, area.y,
                        static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
    }
  }
}

WindowHandle MonitorCovers::MakeCover(const ScreenArea& area) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = background_pixel_;
  attributes.border_pixel = 0;
  attributes.event_mask = kCoverEventMask;
  attributes.cursor = Pointer();
  WindowHandle cover(
      display_,
      XCreateWindow(
          display_, DefaultRootWindow(display_), area.x, area.y, static_cast<unsigned>(area.width),
          static_cast<unsigned>(area.height), 0, CopyFromParent, InputOutput, CopyFromParent,
          CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask | CWCursor, &attributes));
  // Beneath the form's window before it is mapped (a map does not
  // restack): a cover over a monitor that overlaps the primary one must
  // not hide the butterfly.
  XWindowChanges below{};
  below.sibling = form_;
  below.stack_mode = Below;
  XConfigureWindow(display_, cover.get(), CWSibling | CWStackMode, &below);
  XMapWindow(display_, cover.get());
  return cover;
}

void MonitorCovers::StackBelow(Window form) const {
  if (covers_.empty()) return;
  std::vector<Window> order{form};
  for (const Cover& cover : covers_)
    if (cover.window.get() != None) order.push_back(cover.window.get());
  XRestackWindows(display_, order.data(), static_cast<int>(order.size()));
}

void MonitorCovers::ShowPointer(bool shown) {
  pointer_shown_ = shown;
  for (const Cover& cover : covers_)
    if (cover.window.get() != None) XDefineCursor(display_, cover.window.get(), Pointer());
}

Cursor MonitorCovers::Pointer() {
  if (pointer_shown_) return None;
  if (blank_cursor_.get() == None)
    blank_cursor_ = MakeBlankCursor(display_, DefaultRootWindow(display_));
  return blank_cursor_.get();
}

bool MonitorCovers::Holds(Window window) const {
  return std::any_of(covers_.begin(), covers_.end(),
                     [window](const Cover& cover) { return cover.window.get() == window; });
}

}  // namespace host::x11
