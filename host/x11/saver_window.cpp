#include "host/x11/saver_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "host/diagnostics.h"
#include "host/x11/blank_cursor.h"
#include "host/x11/window_place.h"
#include "host/x11/xcb_answer.h"

namespace host::x11 {
namespace {
// No EnterWindowMask: mapping the window under the pointer gives EnterNotify,
// not MotionNotify, and the host must not turn that into a MouseMove.
constexpr long kInputMask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr unsigned kPointerGrabMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

Bool IsMappedOrGone(Display*, XEvent* event, XPointer window) {
  return (event->type == MapNotify || event->type == DestroyNotify) &&
         event->xany.window == *reinterpret_cast<Window*>(window);
}
}  // namespace

SaverWindow::SaverWindow(Display* display, const WindowRecord& record)
    : display_(display),
      area_{0, 0, DisplayWidth(display, DefaultScreen(display)),
            DisplayHeight(display, DefaultScreen(display))} {
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
  XSetWindowAttributes attributes{};
  // Override-redirect: no window manager places it or frames it, so it is at
  // 0, 0 with the root's size whether one runs or not.
  attributes.override_redirect = True;
  attributes.border_pixel = 0;
  attributes.event_mask = kInputMask | ExposureMask | StructureNotifyMask;
  window_ = WindowHandle(
      display,
      XCreateWindow(display, root, 0, 0, static_cast<unsigned>(area_.width),
                    static_cast<unsigned>(area_.height), 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBorderPixel | CWEventMask, &attributes));

  // Asked now and taken at the show, once the start-up gate's round trips
  // have brought the answers: interning them here (XInternAtoms) waited for
  // a round trip of its own.
  constexpr std::array<std::string_view, kAtomCount> kNames{
      "WM_PROTOCOLS",
      "WM_DELETE_WINDOW",
      "_NET_WM_NAME",
      "UTF8_STRING",
      "_NET_WM_STATE",
      "_NET_WM_STATE_FULLSCREEN",
      "_NET_WM_STATE_SKIP_TASKBAR",
      "_NET_WM_STATE_ABOVE",
  };
  xcb_connection_t* connection = XGetXCBConnection(display);
  for (std::size_t i = 0; i < kAtomCount; ++i) atoms_[i].Ask(connection, kNames[i]);

  const Window window = window_.get();
  caption_ = std::string(record.caption);
  XStoreName(display, window, caption_.c_str());
  std::string res_name = "flitterpane";
  std::string res_class = "Flitterpane";
  XClassHint class_hint{res_name.data(), res_class.data()};
  XSetClassHint(display, window, &class_hint);
}

void SaverWindow::SetAtomProperties() {
  xcb_connection_t* connection = XGetXCBConnection(display_);
  std::array<Atom, kAtomCount> atoms{};
  for (std::size_t i = 0; i < kAtomCount; ++i) atoms[i] = atoms_[i].Take(connection);
  wm_protocols_ = atoms[kWmProtocols];
  wm_delete_window_ = atoms[kWmDeleteWindow];
  const Window window = window_.get();
  XChangeProperty(display_, window, atoms[kNetWmName], atoms[kUtf8String], 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(caption_.data()),
                  static_cast<int>(caption_.size()));
  // For a window manager that honours them: full screen, above the others,
  // no task-bar entry (ShowInTaskbar is False).
  const std::array<Atom, 3> state{atoms[kNetWmStateFullscreen], atoms[kNetWmStateSkipTaskbar],
                                  atoms[kNetWmStateAbove]};
  XChangeProperty(display_, window, atoms[kNetWmState], XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(state.data()),
                  static_cast<int>(state.size()));
  // As XSetWMProtocols, which would intern WM_PROTOCOLS once more, through
  // Xlib's own atom cache, in a round trip.
  XChangeProperty(display_, window, wm_protocols_, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&wm_delete_window_), 1);
}

void SaverWindow::Show(unsigned long background_pixel) {
  if (!exists()) return;
  SetAtomProperties();
  Window window = window_.get();
  XSetWindowBackground(display_, window, background_pixel);
  XMapRaised(display_, window);
  XEvent event;
  XIfEvent(display_, &event, IsMappedOrGone, reinterpret_cast<XPointer>(&window));
  if (event.type == DestroyNotify) {
    // Destroyed before it was ever seen: the event loop unloads the form.
    XPutBackEvent(display_, &event);
    return;
  }
  // A grab fails with GrabNotViewable before MapNotify.
  mapped_ = true;
  TakeMissingGrabs();
}

void SaverWindow::TakeMissingGrabs() {
  if (!mapped_ || !exists()) return;
  // While another client holds a grab (an open menu, a virtual machine's
  // window) the server answers AlreadyGrabbed, and that client gets the keys
  // or the pointer. The caller asks again on each timer tick, so the grab is
  // taken within a tick of the other letting go, with no wakeup of its own.
  // The answer is not waited for: while yet another client holds the server,
  // it would not come until that client lets go (the loop, and the signals,
  // would wait with it). CollectAnswers takes it once it has come.
  xcb_connection_t* connection = XGetXCBConnection(display_);
  const auto window = static_cast<xcb_window_t>(window_.get());
  if (keyboard_.state == Grab::State::Missing)
    keyboard_.Asked(xcb_grab_keyboard(connection, 0, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                      XCB_GRAB_MODE_ASYNC)
                        .sequence);
  if (pointer_.state == Grab::State::Missing)
    pointer_.Asked(xcb_grab_pointer(connection, 0, window, kPointerGrabMask, XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME)
                       .sequence);
}

void SaverWindow::CollectAnswers() {
  xcb_connection_t* connection = XGetXCBConnection(display_);
  // Said once, the first time, however many ticks it takes. Without the
  // keyboard the saver still ends on a click or a move.
  keyboard_.Collect<xcb_grab_keyboard_reply_t>(
      connection, "cannot grab the keyboard; keys may not end the saver");
  pointer_.Collect<xcb_grab_pointer_reply_t>(connection, "cannot grab the pointer");
}

void SaverWindow::Grab::Asked(unsigned request) {
  state = State::Asked;
  sequence = request;
}

template <typename Reply>
void SaverWindow::Grab::Collect(xcb_connection_t* connection, const char* warning) {
  if (state != State::Asked) return;
  const auto reply = PollForAnswer<Reply>(connection, sequence);
  if (!reply) return;
  state = *reply && (*reply)->status == XCB_GRAB_STATUS_SUCCESS ? State::Had : State::Missing;
  // No reply: the window has gone, and its DestroyNotify follows.
  if (*reply && state == State::Missing && !std::exchange(missing_told, true)) Warn({warning});
}

void SaverWindow::Grab::Drop(xcb_connection_t* connection) {
  // An answer still to come tells of a grab made before the unmap.
  if (state == State::Asked) xcb_discard_reply(connection, sequence);
  state = State::Missing;
}

void SaverWindow::Raise() {
  if (mapped_ && exists()) XRaiseWindow(display_, window_.get());
}

void SaverWindow::ShowPointer(bool shown) {
  if (!exists()) return;
  if (!shown && blank_cursor_.get() == None)
    blank_cursor_ = MakeBlankCursor(display_, window_.get());
  XDefineCursor(display_, window_.get(), shown ? None : blank_cursor_.get());
}

void SaverWindow::Configure(const XConfigureEvent& event) {
  if (IsOwn(event.event, event.window)) misplaced_ = StandsElsewhere(event, area_);
  // The screen's changes come through the monitor layout, as Place.
}

void SaverWindow::Unmapped(const XUnmapEvent& event) {
  if (!IsOwn(event.event, event.window)) return;
  mapped_ = false;
  unmapped_by_other_ = true;
  keyboard_.Drop(XGetXCBConnection(display_));
  pointer_.Drop(XGetXCBConnection(display_));
}

void SaverWindow::Mapped(const XMapEvent& event) {
  if (!IsOwn(event.event, event.window) || mapped_) return;
  mapped_ = true;
  grabs_due_ = true;
}

void SaverWindow::PutBack() {
  if (!exists()) return;
  if (std::exchange(misplaced_, false)) PutInPlace(display_, window_.get(), area_);
  if (std::exchange(unmapped_by_other_, false)) XMapRaised(display_, window_.get());
  if (std::exchange(grabs_due_, false)) TakeMissingGrabs();
}

void SaverWindow::Place(const ScreenArea& area) {
  area_ = area;
  if (exists())
    XMoveResizeWindow(display_, window_.get(), area.x, area.y, static_cast<unsigned>(area.width),
                      static_cast<unsigned>(area.height));
}

void SaverWindow::Release(bool can_send) {
  const Window window = window_.get();
  if (window == None) return;
  window_.Reset();
  // Nothing sent, nothing to wait for: the window goes with the connection.
  if (!can_send) return;
  // The process ends right after, and the server drops what it has not read
  // yet from a connection that has closed (measured: a few times in a
  // hundred): the pointer shown again by Unload could be lost, and the
  // window would go only with the connection. Its DestroyNotify says the
  // server has done everything before it. Only a server that another client
  // has grabbed takes longer than the limit, reading nothing of this client's
  // until the grab ends; the exit does not wait for that.
  constexpr auto kDoneLimit = std::chrono::milliseconds(200);
  const auto deadline = std::chrono::steady_clock::now() + kDoneLimit;
  XFlush(display_);
  XEvent event;
  while (!XCheckTypedWindowEvent(display_, window, DestroyNotify, &event)) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{ConnectionNumber(display_), POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) < 0) return;
  }
}

bool SaverWindow::IsDeleteRequest(const XClientMessageEvent& message) const {
  return message.message_type == wm_protocols_ && message.format == 32 &&
         static_cast<Atom>(message.data.l[0]) == wm_delete_window_;
}

}  // namespace host::x11
