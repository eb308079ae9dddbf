// Whether the X connection takes what the saver sends without waiting.
//
// While another client holds a server grab, the server reads nothing of this
// connection, and every request the saver makes stays in its socket: the
// socket took about 53 KB (some 14 s of the 3.8 KB/s that the painting of the
// ticks sends, or 2 s of refused selection requests from a client that floods
// it), and then Xlib's next write waited, in xcb_writev's poll for POLLOUT,
// until the grab ended, with the saver deaf to every signal. xcb polls for
// POLLOUT before each write, and a Unix socket reports it while at most a
// quarter of its send buffer (212992 bytes by default) is in use: a write of
// a few hundred bytes made once poll has reported POLLOUT is taken whole, at
// once. So the loop sends in rounds, one a wakeup: what a round makes is
// kept small (well under Xlib's 16 KB buffer, which would write by itself
// when full), and it is made and sent only when the socket reports POLLOUT.
// What a round keeps back goes out in the first round after the socket has
// room again: the loop waits for POLLOUT too until then.
#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace host::x11 {

class Outgoing {
 public:
  explicit Outgoing(Display* display) : display_(display) {}

  // Whether the connection takes this round's requests; asked of the socket
  // once a round.
  bool Open();
  // Sends what the round made, when the connection takes it; the next
  // round begins.
  void Flush();
  // The last round found no room and kept back what it had to send.
  bool holding() const { return holding_; }

 private:
  Display* display_;
  std::optional<bool> open_;  // unknown until asked in this round
  bool holding_ = false;
};

}  // namespace host::x11
