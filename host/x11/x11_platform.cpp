#include "host/x11/x11_platform.h"

#include <utility>

#include "host/diagnostics.h"
#include "host/exit_status.h"
#include "host/posix/gif_decoder.h"
#include "host/posix/virtual_keys.h"
#include "host/twips.h"
#include "host/x11/dpi.h"
#include "host/x11/input_codes.h"
#include "host/x11/saver_window.h"

namespace host::x11 {

X11Platform::X11Platform(posix::SignalWatch signals, DisplayPtr display, std::string command,
                         std::optional<HackWindowRequest> hack_request)
    : display_(std::move(display)),
      command_(std::move(command)),
      twips_per_pixel_(TwipsPerPixelAt(DpiFromResources(XResourceManagerString(display_.get())))),
      hack_request_(std::move(hack_request)),
      // The window a hack is given, if any: the single-instance claim is its own.
      instance_(display_.get(), hack_request_ ? hack_request_->id : std::nullopt),
      outgoing_(display_.get()),
      loop_(std::move(signals), ConnectionNumber(display_.get()), *this) {}

std::unique_ptr<PictureImage> X11Platform::DecodePicture(std::span<const std::uint8_t> file) {
  posix::DecodedGif gif = posix::DecodeGif(file);
  auto picture = std::make_unique<SpritePicture>(gif.width, gif.height, std::move(gif.argb));
  unprepared_.push_back(picture.get());
  return picture;
}

void X11Platform::CreateWindow(const WindowRecord& record, std::span<const TimerSpec> timers) {
  background_ = FromBackColor(record.back_color);
  // A window given to draw in is looked up only at the show, once the gate
  // has passed: a refused start, or a second copy, says nothing whatever
  // window it names.
  if (!hack_request_) {
    Attach(std::make_unique<SaverWindow>(display_.get(), record));
    // The answers come with the start-up gate's round trips: the monitors,
    // read at the show, wait for none of their own.
    MonitorQuery::AskForExtensions(display_.get());
  }
  loop_.StartTimers(timers);
}

void X11Platform::Attach(std::unique_ptr<DrawTarget> target) {
  Display* display = display_.get();
  target_ = std::move(target);
  format_.emplace(target_->visual());

  XGCValues values{};
  values.graphics_exposures = False;
  gc_ = GcHandle(display, XCreateGC(display, target_->id(), GCGraphicsExposures, &values));
  painter_ = SpritePainter(display, target_->id(), gc_.get());
}

std::unique_ptr<DrawTarget> X11Platform::AdoptHackWindow(const HackWindowRequest& request) {
  if (!request.id) HackWindowError("not a window id");
  SetWindowThatMayVanish(*request.id);
  auto window = HackWindow::Adopt(display_.get(), *request.id);
  if (!window) HackWindowError("no window to draw in");
  return window;
}

void X11Platform::ShowWindow() {
  if (hack_request_) {
    Attach(AdoptHackWindow(*hack_request_));
  } else {
    // Read once the gate has passed: a refused start asks the server nothing
    // of its monitors.
    monitors_.emplace(display_.get());
    target_->Place(monitors_->layout().primary);
  }
  const unsigned long background = format_->Pixel(background_);
  target_->Show(background);
  // MATE's daemon (GTK) fills the window it gave black once, in its first
  // frame after mapping it, which comes just before or just after the saver
  // starts; that drawing sends the saver no Expose. The first ten timer
  // wakeups (a second or two) put the saver's background back; then none does.
  if (target_->given()) refills_left_ = 10;
  if (monitors_) monitors_->Show(background, target_->id());
  // Keys reach only the saver's own window; read after the map, which does
  // not wait for it.
  if (!target_->given()) keyboard_.Load(display_.get());
}

void X11Platform::DestroyWindow() {
  painter_ = SpritePainter();
  monitors_.reset();
  if (target_) target_->Release(outgoing_.Open());
  loop_.Stop();
  outgoing_.Flush();
}

void X11Platform::ShowCursor(bool, std::int32_t counter) {
  if (target_) target_->ShowPointer(counter >= 0);
  if (monitors_) monitors_->ShowPointer(counter >= 0);
}

void X11Platform::PrepareWaitingPictures() {
  if (unprepared_.empty() || !format_) return;
  for (SpritePicture* picture : unprepared_)
    picture->Prepare(display_.get(), gc_.get(), target_->visual(), target_->depth(), *format_,
                     background_);
  unprepared_.clear();
}

void X11Platform::WaitAndDeliver(EventSink& sink) {
  // The pictures' pixmaps are made before the first wait, after Load has
  // shown the window: the map does not wait for them, no tick makes them,
  // and a refused start never makes them at all.
  PrepareWaitingPictures();
  SendWhatIsDue();
  loop_.WaitAndDeliver(sink);
}

void X11Platform::SendWhatIsDue() {
  if (!target_) return;
  target_->CollectAnswers();
  keyboard_.Collect(display_.get());
  if (monitors_) monitors_->Collect();
  // An answer read from the socket above may have brought events with it,
  // which wait in xcb: into Xlib's queue with them, where the loop sees them.
  XEventsQueued(display_.get(), QueuedAfterReading);
  // Kept for a round that the connection takes: the tick's requests, the
  // window put back, the sprite drawn where it is now.
  if (!outgoing_.Open()) return;
  if (std::exchange(tick_due_, false)) {
    target_->TakeMissingGrabs();
    // Read a tick after the change, not at it, and looked at only once the
    // answer has come: the key behind the change is looked up in the map it
    // was pressed in.
    if (std::exchange(keyboard_changed_, false)) keyboard_.Ask(display_.get());
    raised_this_tick_ = false;
    if (refills_left_ > 0) {
      --refills_left_;
      painter_.Refill(target_->size());
    }
  }
  // Asked at once, once for all the changes the round's events told of, so
  // that the answers come before the next tick, whose flight then reads the
  // new inner size; followed once they have come, which a server grabbed by
  // the client that changed the monitors gives only when that grab ends.
  if (std::exchange(layout_changed_, false)) monitors_->Ask();
  FollowMonitors();
  target_->PutBack();
  if (monitors_) monitors_->PutBack();
  RaiseIfDue();
  instance_.SendRefusals();
  // All drawing of the events just run goes out here, in one write.
  painter_.Paint();
}

short X11Platform::BeforePoll(bool waiting) {
  // All drawing of the events just run goes out before a wait, in one
  // write. A flush costs about a thousand instructions even when nothing is
  // buffered, so a look at what has come (the flight tick's pump) makes none.
  if (waiting) outgoing_.Flush();
  // A round held back by a full socket: the next one as soon as it has room.
  return outgoing_.holding() ? POLLIN | POLLOUT : POLLIN;
}

void X11Platform::AfterPoll(short revents) {
  // Room to write says nothing of what there is to read.
  if ((revents & ~POLLOUT) != 0) x_readable_ = true;
}

bool X11Platform::HasQueued() { return QLength(display_.get()) > 0; }

void X11Platform::OnTick() { tick_due_ = true; }

void X11Platform::FollowMonitors() {
  if (monitors_ && monitors_->Follow()) target_->Place(monitors_->layout().primary);
}

bool X11Platform::IsOtherTopLevel(Window parent, Window window) const {
  const Window root = DefaultRootWindow(display_.get());
  return parent == root && window != root && window != target_->id() &&
         !(monitors_ && monitors_->Holds(window));
}

void X11Platform::RaiseIfDue() {
  // At most one raise a tick: against another client that also raises itself
  // whenever it is covered, the two take turns five times a second instead of
  // raising each other as fast as the server goes.
  if (!raise_wanted_ || raised_this_tick_ || !outgoing_.Open()) return;
  raise_wanted_ = false;
  raised_this_tick_ = true;
  target_->Raise();
  if (monitors_) monitors_->StackBelow(target_->id());
}

bool X11Platform::DeliverNext(EventSink& sink) {
  Display* display = display_.get();
  if (QLength(display) == 0) {
    if (!x_readable_) return false;
    x_readable_ = false;
    // Reads what the socket holds without blocking; a closed connection ends
    // the process in the IO error handler.
    if (XEventsQueued(display, QueuedAfterReading) == 0) return false;
  }
  XEvent event;
  XNextEvent(display, &event);
  Handle(event, sink);
  return true;
}

void X11Platform::Handle(XEvent& event, EventSink& sink) {
  // Nothing is read before the show, which gives a hack its window.
  if (!target_) return;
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
    case ButtonRelease: {
      // Buttons 4 to 7 are the wheel's turns, each a press and a release.
      Event button{event.type == ButtonPress ? Event::Kind::ButtonDown : Event::Kind::ButtonUp};
      button.button = static_cast<std::int16_t>(event.xbutton.button);
      sink.Deliver(button);
      break;
    }
    case MotionNotify: {
      Event move{Event::Kind::MouseMove};
      move.x = static_cast<float>(event.xmotion.x);
      move.y = static_cast<float>(event.xmotion.y);
      // With the pointer grab the server reports every move relative to the
      // form's window, over a cover too. Without it (another client held it
      // at the last try) a cover's own move is taken as the same point of
      // the form's inner area, so that a move between the windows is a move.
      if (monitors_ && event.xmotion.window != target_->id()) {
        move.x = static_cast<float>(event.xmotion.x_root - monitors_->layout().primary.x);
        move.y = static_cast<float>(event.xmotion.y_root - monitors_->layout().primary.y);
      }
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
    case UnmapNotify:
      target_->Unmapped(event.xunmap);
      if (monitors_) monitors_->Unmapped(event.xunmap);
      break;
    case MapNotify:
      target_->Mapped(event.xmap);
      // Through the root's substructure: a window mapped after the saver's (a
      // notification, a tooltip) is over it.
      if (IsOtherTopLevel(event.xmap.event, event.xmap.window)) raise_wanted_ = true;
      break;
    case ConfigureNotify:
      if (monitors_ && monitors_->IsLayoutChange(event)) layout_changed_ = true;
      target_->Configure(event.xconfigure);
      if (monitors_) monitors_->Configure(event.xconfigure);
      // Restacked, perhaps above the saver's window.
      if (IsOtherTopLevel(event.xconfigure.event, event.xconfigure.window)) raise_wanted_ = true;
      break;
    case CirculateNotify:
      if (event.xcirculate.place == PlaceOnTop &&
          IsOtherTopLevel(event.xcirculate.event, event.xcirculate.window))
        raise_wanted_ = true;
      break;
    case ClientMessage:
      if (target_->IsDeleteRequest(event.xclient)) sink.Deliver({Event::Kind::Close});
      break;
    case DestroyNotify:
      if (monitors_) monitors_->Destroyed(event.xdestroywindow);
      if (event.xdestroywindow.window != target_->id()) break;
      target_->Vanished();
      // xscreensaver ends a hack with SIGTERM and then, as it exits itself,
      // its window goes: with the signal already here, this is the unload it
      // asked for. Without one the window went from under the saver.
      if (target_->given() && !loop_.TakeCloseRequest()) HackWindowError("the window has gone");
      sink.Deliver({Event::Kind::Close});
      break;
    case SelectionRequest:
      instance_.Refuse(event.xselectionrequest);
      break;
    case SelectionClear:
      if (instance_.TakenAway(event.xselectionclear)) sink.Deliver({Event::Kind::Close});
      break;
    case MappingNotify:
      if (event.xmapping.request == MappingKeyboard) keyboard_changed_ = true;
      break;
    default:
      if (monitors_ && monitors_->IsLayoutChange(event)) layout_changed_ = true;
      break;
  }
}

void X11Platform::HackWindowError(std::string_view what) {
  Warn({hack_request_->from, " \"", hack_request_->given, "\": ", what});
  Exit(kExitError);
}

}  // namespace host::x11
