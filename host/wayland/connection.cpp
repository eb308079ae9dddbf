#include "host/wayland/connection.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/diagnostics.h"
#include "host/exit_status.h"
#include "host/posix/program_exit.h"

namespace host::wayland {

DisplayPtr Connection::Connect() {
  // A write to a compositor that has gone would raise SIGPIPE and end the
  // process without a word; ignored, the write fails and the lost
  // connection is reported as such.
  signal(SIGPIPE, SIG_IGN);
  return DisplayPtr(wl_display_connect(nullptr));
}

Connection::Connection(DisplayPtr display) : display_(std::move(display)) {}

std::string Connection::SocketPath() const {
  sockaddr_un peer{};
  socklen_t length = sizeof peer;
  if (getpeername(fd(), reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
      peer.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path) ||
      peer.sun_path[0] == '\0')
    return "";
  return std::string(peer.sun_path,
                     strnlen(peer.sun_path, length - offsetof(sockaddr_un, sun_path)));
}

bool Connection::PrepareRead() {
  if (wl_display_prepare_read(display_.get()) == 0) return reading_ = true;
  DispatchPending();
  return false;
}

short Connection::BeforePoll(bool wake_on_input) {
  wl_display* display = display_.get();
  const short input = wake_on_input ? POLLIN : 0;
  // A full socket takes the rest when poll says it is writable.
  if (wl_display_flush(display) < 0) {
    if (errno == EAGAIN) return static_cast<short>(input | POLLOUT);
    wl_display_cancel_read(display);
    reading_ = false;
    Fail();
  }
  return input;
}

void Connection::AfterPoll() {
  if (!reading_) return;
  reading_ = false;
  // libwayland reads with MSG_DONTWAIT: with nothing come, this returns at
  // once.
  if (wl_display_read_events(display_.get()) < 0) Fail();
  DispatchPending();
}

void Connection::DispatchPending() {
  if (wl_display_dispatch_pending(display_.get()) < 0) Fail();
}

void Connection::Roundtrip() {
  if (wl_display_roundtrip(display_.get()) < 0) Fail();
}

void Connection::DispatchUntil(const std::function<bool()>& done) {
  DispatchPending();
  while (!done()) {
    if (wl_display_dispatch(display_.get()) < 0) Fail();
  }
}

void Connection::Fail() const {
  wl_display* display = display_.get();
  const int error = wl_display_get_error(display);
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
    const std::string number = std::to_string(code);
    WriteToStandardError(DiagnosticLine::RunTimeError(
                             {"the compositor refused a request: ",
                              interface ? interface->name : "unknown interface", " error ", number})
                             .text());
  } else {
    Warn({"lost the connection to the Wayland compositor"});
  }
  throw posix::ProgramExit{kExitError};
}

}  // namespace host::wayland
