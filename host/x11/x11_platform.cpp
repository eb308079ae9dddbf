#include "host/x11/x11_platform.h"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "host/diagnostics.h"
#include "host/host.h"
#include "host/posix/event_wait.h"
#include "host/posix/gif_decoder.h"
#include "host/posix/program_exit.h"
#include "host/posix/virtual_keys.h"
#include "host/x11/dpi.h"
#include "host/x11/input_codes.h"
#include "host/x11/pixel_format.h"

namespace host::x11 {

X11Platform::X11Platform(posix::SignalWatch signals, DisplayPtr display, std::string command)
    : signals_(std::move(signals)),
      display_(std::move(display)),
      command_(std::move(command)),
      twips_per_pixel_(
          x11::TwipsPerPixel(DpiFromResources(XResourceManagerString(display_.get())))),
      hack_request_(FindHackWindowRequest(command_, std::getenv("XSCREENSAVER_WINDOW"))),
      // The window a hack is given, if any: the single-instance claim is its own.
      instance_(display_.get(), hack_request_ ? hack_request_->id : std::nullopt),
      // The signalfd comes with the first wait; poll skips a negative fd.
      fds_{{ConnectionNumber(display_.get()), POLLIN, 0}, {-1, POLLIN, 0}} {}

std::unique_ptr<PictureImage> X11Platform::DecodePicture(std::span<const std::uint8_t> file) {
  posix::DecodedGif gif = posix::DecodeGif(file);
  auto picture = std::make_unique<SpritePicture>(gif.width, gif.height, std::move(gif.argb));
  unprepared_.push_back(picture.get());
  return picture;
}

void X11Platform::CreateWindow(const WindowRecord& record, std::span<const TimerSpec> timers) {
  Display* display = display_.get();
  const int screen = DefaultScreen(display);
  background_ = FromBackColor(record.back_color);
  Window drawn = None;
  if (hack_request_) {
    AdoptHackWindow(*hack_request_);
    drawn = hack_->id();
  } else {
    visual_ = DefaultVisual(display, screen);
    depth_ = DefaultDepth(display, screen);
    format_.emplace(visual_);
    size_ = {DisplayWidth(display, screen), DisplayHeight(display, screen)};
    window_.emplace(display, record, format_->Pixel(background_), size_);
    drawn = window_->id();
    SetWindowThatMayVanish(drawn);
    // The root's ConfigureNotify tells of a new screen size (RandR); its
    // substructure, of other windows mapped or raised over the saver's.
    XSelectInput(display, RootWindow(display, screen),
                 StructureNotifyMask | SubstructureNotifyMask);
  }

  XGCValues values{};
  values.graphics_exposures = False;
  gc_ = GcHandle(display, XCreateGC(display, drawn, GCGraphicsExposures, &values));
  painter_ = SpritePainter(display, drawn, gc_.get(), twips_per_pixel_);

  timers_ = posix::PeriodicTimers(timers);
  for (std::size_t i = 0; i < timers_.size(); ++i) fds_.push_back({timers_.fd(i), POLLIN, 0});
}

void X11Platform::AdoptHackWindow(const HackWindowRequest& request) {
  hack_name_ = std::string(request.from) + " \"" + request.given + "\"";
  if (!request.id) HackWindowError("not a window id");
  SetWindowThatMayVanish(*request.id);
  hack_ = HackWindow::Adopt(display_.get(), *request.id);
  if (!hack_) HackWindowError("no window to draw in");
  visual_ = hack_->visual();
  depth_ = hack_->depth();
  format_.emplace(visual_);
  size_ = hack_->size();
}

void X11Platform::ShowWindow() {
  if (window_) {
    window_->MapAndGrab();
    keyboard_.Load(display_.get());  // after the map, which does not wait for it
  }
  if (hack_) hack_->Show(format_->Pixel(background_));
}

void X11Platform::DestroyWindow() {
  destroyed_ = true;
  painter_ = SpritePainter();
  if (window_) window_->Destroy();
  if (hack_) hack_->Release();
  timers_.Stop();
  fds_.resize(kFirstTimer);
  XFlush(display_.get());
}

std::int32_t X11Platform::ShowCursor(bool show) {
  const bool was_shown = cursor_counter_ >= 0;
  cursor_counter_ += show ? 1 : -1;
  const bool shown = cursor_counter_ >= 0;
  if (shown != was_shown && window_) window_->ShowPointer(shown);
  return cursor_counter_;
}

void X11Platform::PumpWaiting(EventSink& sink) {
  Gather(0);
  DeliverPending(sink);
}

void X11Platform::PrepareWaitingPictures() {
  if (unprepared_.empty() || !format_) return;
  for (SpritePicture* picture : unprepared_)
    picture->Prepare(display_.get(), gc_.get(), visual_, depth_, *format_, background_);
  unprepared_.clear();
}

void X11Platform::WaitAndDeliver(EventSink& sink) {
  // The pictures' pixmaps are made before the first wait, after Load has
  // shown the window: the map does not wait for them, no tick makes them,
  // and a refused start never makes them at all.
  PrepareWaitingPictures();
  // All drawing of the events just run goes out here, in one write.
  painter_.Paint();
  XFlush(display_.get());
  Gather(QLength(display_.get()) > 0 ? 0 : -1);
  DeliverPending(sink);
}

void X11Platform::Gather(int timeout_ms) {
  // From the first wait on, the ending signals wait for the loop, which
  // unloads the window; until it, they end the process at once.
  if (fds_[kSignals].fd < 0) fds_[kSignals].fd = signals_.StartWatching();
  if (posix::WaitForEvents(fds_, timeout_ms) == 0) return;
  if (fds_[kXConnection].revents != 0) x_readable_ = true;
  if ((fds_[kSignals].revents & POLLIN) && signals_.Consume()) close_pending_ = true;
  if (timers_.Gather(std::span(fds_).subspan(kFirstTimer))) OnTick();
}

void X11Platform::OnTick() {
  if (!window_) return;
  window_->TakeMissingGrabs();
  // Read a tick after the change, not at it: the key behind the change would
  // wait for the answer. That key is looked up in the map it was pressed in.
  if (std::exchange(keyboard_changed_, false)) keyboard_.Load(display_.get());
  raised_this_tick_ = false;
  RaiseIfDue();
}

bool X11Platform::IsOtherTopLevel(Window parent, Window window) const {
  return window_ && parent == DefaultRootWindow(display_.get()) && window != window_->id();
}

void X11Platform::WantRaise() {
  raise_wanted_ = true;
  RaiseIfDue();
}

void X11Platform::RaiseIfDue() {
  // At most one raise a tick: against another client that also raises itself
  // whenever it is covered, the two take turns five times a second instead of
  // raising each other as fast as the server goes.
  if (!raise_wanted_ || raised_this_tick_ || !window_) return;
  raise_wanted_ = false;
  raised_this_tick_ = true;
  window_->Raise();
}

void X11Platform::DeliverPending(EventSink& sink) {
  while (!destroyed_) {
    XEvent event;
    if (NextXEvent(event)) {
      Handle(event, sink);
      continue;
    }
    if (close_pending_) {
      close_pending_ = false;
      sink.Deliver({Event::Kind::Close});
      continue;
    }
    const auto tick = timers_.TakeTick();
    if (!tick) return;
    sink.Deliver(*tick);
  }
}

bool X11Platform::NextXEvent(XEvent& event) {
  Display* display = display_.get();
  if (QLength(display) == 0) {
    if (!x_readable_) return false;
    x_readable_ = false;
    // Reads what the socket holds without blocking; a closed connection ends
    // the process in the IO error handler.
    if (XEventsQueued(display, QueuedAfterReading) == 0) return false;
  }
  XNextEvent(display, &event);
  return true;
}

void X11Platform::Handle(XEvent& event, EventSink& sink) {
  switch (event.type) {
    case KeyPress: {
      Event key{Event::Kind::KeyDown};
      key.key_code =
          posix::VirtualKeyCode(keyboard_.Unshifted(event.xkey.keycode), event.xkey.keycode);
      key.shift = ShiftState(event.xkey.state);
      sink.Deliver(key);
      break;
    }
    case ButtonPress:
      button_down_ = true;
      break;
    case ButtonRelease:
      // A click is a press and a release on the window; a release alone (the
      // button was down when the saver started) is none.
      if (std::exchange(button_down_, false)) sink.Deliver({Event::Kind::Click});
      break;
    case MotionNotify: {
      Event move{Event::Kind::MouseMove};
      move.x = static_cast<float>(event.xmotion.x);
      move.y = static_cast<float>(event.xmotion.y);
      move.button = ButtonState(event.xmotion.state);
      move.shift = ShiftState(event.xmotion.state);
      sink.Deliver(move);
      break;
    }
    case Expose:
      painter_.Repaint({static_cast<short>(event.xexpose.x), static_cast<short>(event.xexpose.y),
                        static_cast<unsigned short>(event.xexpose.width),
                        static_cast<unsigned short>(event.xexpose.height)});
      break;
    case MapNotify:
      // Through the root's substructure: a window mapped after the saver's (a
      // notification, a tooltip) is over it.
      if (IsOtherTopLevel(event.xmap.event, event.xmap.window)) WantRaise();
      break;
    case ConfigureNotify:
      if (event.xconfigure.window == DefaultRootWindow(display_.get())) {
        size_ = {event.xconfigure.width, event.xconfigure.height};
        if (window_) window_->Resize(size_);
      } else if (IsOtherTopLevel(event.xconfigure.event, event.xconfigure.window)) {
        WantRaise();  // restacked, perhaps above the saver's window
      }
      // A hack's inner area is the window it was given, whatever its size.
      if (hack_ && event.xconfigure.window == hack_->id())
        size_ = {event.xconfigure.width, event.xconfigure.height};
      break;
    case CirculateNotify:
      if (event.xcirculate.place == PlaceOnTop &&
          IsOtherTopLevel(event.xcirculate.event, event.xcirculate.window))
        WantRaise();
      break;
    case ClientMessage:
      if (window_ && window_->IsDeleteRequest(event.xclient)) sink.Deliver({Event::Kind::Close});
      break;
    case DestroyNotify:
      if (window_ && event.xdestroywindow.window == window_->id()) {
        window_->Vanished();
        sink.Deliver({Event::Kind::Close});
      }
      if (hack_ && event.xdestroywindow.window == hack_->id()) HackWindowGone(sink);
      break;
    case SelectionRequest:
      instance_.Refuse(event.xselectionrequest);
      break;
    case MappingNotify:
      if (event.xmapping.request == MappingKeyboard) keyboard_changed_ = true;
      break;
    default:
      break;
  }
}

void X11Platform::HackWindowGone(EventSink& sink) {
  // xscreensaver ends a hack with SIGTERM and then, as it exits itself, its
  // window goes: with the signal already here, this is the unload it asked
  // for. Without one the window went from under the saver.
  Gather(0);
  if (close_pending_) {
    close_pending_ = false;
    sink.Deliver({Event::Kind::Close});
    return;
  }
  HackWindowError("the window has gone");
}

void X11Platform::HackWindowError(std::string_view what) {
  Warn({hack_name_, ": ", what});
  Exit(kExitError);
}

void X11Platform::ReportError(std::string_view line) { WriteToStandardError(line); }

void X11Platform::Exit(int status) { throw posix::ProgramExit{status}; }

}  // namespace host::x11
