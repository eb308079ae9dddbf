#include "host/x11/x11_platform.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "host/x11/dpi.h"
#include "host/x11/gif_decoder.h"
#include "host/x11/input_codes.h"
#include "host/x11/pixel_format.h"

namespace host::x11 {

X11Platform::X11Platform(std::string command)
    : display_(OpenDisplay()),
      command_(std::move(command)),
      twips_per_pixel_(
          x11::TwipsPerPixel(DpiFromResources(XResourceManagerString(display_.get())))),
      lock_(std::getenv("XDG_RUNTIME_DIR"), InstanceLock::SocketNameForUser()),
      fds_{{ConnectionNumber(display_.get()), POLLIN, 0}, {signals_.fd(), POLLIN, 0}} {}

std::unique_ptr<PictureImage> X11Platform::DecodePicture(std::span<const std::uint8_t> file) {
  DecodedGif gif = DecodeGif(file);
  auto picture = std::make_unique<SpritePicture>(gif.width, gif.height, std::move(gif.argb));
  unprepared_.push_back(picture.get());
  return picture;
}

void X11Platform::CreateWindow(const WindowRecord& record, std::span<const TimerSpec> timers) {
  Display* display = display_.get();
  const int screen = DefaultScreen(display);
  format_.emplace(DefaultVisual(display, screen));
  background_ = FromBackColor(record.back_color);
  size_ = {DisplayWidth(display, screen), DisplayHeight(display, screen)};
  window_.emplace(display, record, format_->Pixel(background_), size_);
  SetWindowThatMayVanish(window_->id());
  // The root's ConfigureNotify tells of a new screen size (RandR).
  XSelectInput(display, RootWindow(display, screen), StructureNotifyMask);

  XGCValues values{};
  values.graphics_exposures = False;
  gc_ = GcHandle(display, XCreateGC(display, window_->id(), GCGraphicsExposures, &values));
  painter_ = SpritePainter(display, window_->id(), gc_.get(), twips_per_pixel_);

  timers_ = PeriodicTimers(timers);
  tick_pending_.assign(timers_.size(), 0);
  for (std::size_t i = 0; i < timers_.size(); ++i) fds_.push_back({timers_.fd(i), POLLIN, 0});
}

void X11Platform::ShowWindow() {
  if (window_) window_->MapAndGrab();
}

void X11Platform::DestroyWindow() {
  destroyed_ = true;
  painter_ = SpritePainter();
  if (window_) window_->Destroy();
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
    picture->Prepare(display_.get(), gc_.get(), *format_, background_);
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
  if (poll(fds_.data(), fds_.size(), timeout_ms) <= 0) return;
  if (fds_[kXConnection].revents != 0) x_readable_ = true;
  if ((fds_[kSignals].revents & POLLIN) && signals_.Consume()) close_pending_ = true;
  for (std::size_t i = 0; i < tick_pending_.size(); ++i) {
    if ((fds_[kFirstTimer + i].revents & POLLIN) && timers_.Consume(i)) tick_pending_[i] = 1;
  }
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
    std::size_t due = 0;
    while (due < tick_pending_.size() && !tick_pending_[due]) ++due;
    if (due == tick_pending_.size()) return;
    tick_pending_[due] = 0;
    Event tick{Event::Kind::Timer};
    tick.timer = static_cast<int>(due);
    sink.Deliver(tick);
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
      key.key_code = VirtualKeyCode(XLookupKeysym(&event.xkey, 0), event.xkey.keycode);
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
    case ConfigureNotify:
      if (event.xconfigure.window == DefaultRootWindow(display_.get())) {
        size_ = {event.xconfigure.width, event.xconfigure.height};
        if (window_) window_->Resize(size_);
      }
      break;
    case ClientMessage:
      if (window_ && window_->IsDeleteRequest(event.xclient)) sink.Deliver({Event::Kind::Close});
      break;
    case DestroyNotify:
      if (window_ && event.xdestroywindow.window == window_->id()) {
        window_->Vanished();
        sink.Deliver({Event::Kind::Close});
      }
      break;
    case MappingNotify:
      XRefreshKeyboardMapping(&event.xmapping);
      break;
    default:
      break;
  }
}

void X11Platform::ReportError(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void X11Platform::Exit(int status) { throw ProgramExit{status}; }

}  // namespace host::x11
