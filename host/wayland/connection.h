// The connection to the compositor: opening it, reading it inside the event
// loop's one poll, and the one way its failures end the saver.
#pragma once

#include <wayland-client.h>

#include <functional>
#include <memory>
#include <string>

namespace host::wayland {

struct DisplayDisconnect {
  void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
using DisplayPtr = std::unique_ptr<wl_display, DisplayDisconnect>;

class Connection {
 public:
  // The compositor that WAYLAND_SOCKET or WAYLAND_DISPLAY names, or none
  // when it does not accept the connection.
  static DisplayPtr Connect();

  explicit Connection(DisplayPtr display);

  wl_display* get() const { return display_.get(); }
  int fd() const { return wl_display_get_fd(display_.get()); }

  // The path of the socket the compositor listens on, as the kernel knows
  // it: the same for every client of this compositor however the name was
  // spelled. Empty for a connection handed over as a socket pair.
  std::string SocketPath() const;

  // Around the event loop's poll (libwayland's prepare_read protocol):
  // prepares the read, or, while events are queued (libwayland prepares no
  // read then), dispatches them and says so; once prepared, sends what is
  // buffered and gives the poll events to wait for (POLLIN only if
  // `wake_on_input`; a hang-up wakes the poll in any case); then reads
  // whatever has come, without blocking, and dispatches it.
  bool PrepareRead();
  short BeforePoll(bool wake_on_input);
  void AfterPoll();
  // Dispatches what is queued without reading.
  void DispatchPending();
  // Waits for the compositor to have answered every request sent so far.
  void Roundtrip();
  // Reads and dispatches until `done` holds.
  void DispatchUntil(const std::function<bool()>& done);

  // The compositor closed the connection, or refused a request: one line,
  // then the saver ends with status 1.
  [[noreturn]] void Fail() const;

 private:
  DisplayPtr display_;
  bool reading_ = false;
};

}  // namespace host::wayland
