// The answer to a request sent through XCB on Xlib's connection, taken only
// once it has come: the loop never waits for the server.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace host::x11 {

struct FreedWithFree {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, FreedWithFree>;

// None while the answer has not come; then the reply, null when the server
// answered with an error. Reads what the socket holds without waiting: the
// events read with it wait in xcb's queue until Xlib looks there.
template <typename Reply>
std::optional<XcbReply<Reply>> PollForAnswer(xcb_connection_t* connection, unsigned sequence) {
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  if (xcb_poll_for_reply(connection, sequence, &reply, &error) == 0) return std::nullopt;
  std::free(error);
  return XcbReply<Reply>(static_cast<Reply*>(reply));
}

// The answer to one request, asked again as often as needed: an answer
// still to come of the last request is dropped when it is asked again.
template <typename Reply>
class PendingAnswer {
 public:
  void Asked(xcb_connection_t* connection, unsigned sequence) {
    Drop(connection);
    sequence_ = sequence;
    reply_.reset();
  }
  void Drop(xcb_connection_t* connection) {
    if (sequence_) xcb_discard_reply(connection, *std::exchange(sequence_, std::nullopt));
  }
  // Whether the answer has come (or nothing was asked); never waits.
  bool Poll(xcb_connection_t* connection) {
    if (!sequence_) return true;
    auto answer = PollForAnswer<Reply>(connection, *sequence_);
    if (!answer) return false;
    sequence_.reset();
    reply_ = std::move(*answer);
    return true;
  }
  // Waits for the answer: only where the server cannot be held by another
  // client's grab.
  void Wait(xcb_connection_t* connection) {
    if (!sequence_) return;
    xcb_generic_error_t* error = nullptr;
    reply_.reset(static_cast<Reply*>(
        xcb_wait_for_reply(connection, *std::exchange(sequence_, std::nullopt), &error)));
    std::free(error);
  }
  // The reply once it has come; null before, or when the server answered
  // with an error, or when nothing was asked.
  const Reply* reply() const { return reply_.get(); }

 private:
  std::optional<unsigned> sequence_;  // asked, the answer not taken yet
  XcbReply<Reply> reply_;
};

// An atom asked for by name without waiting (XInternAtom waits for a round
// trip of its own), taken once a later round trip has brought the answer.
class PendingAtom {
 public:
  void Ask(xcb_connection_t* connection, std::string_view name) {
    answer_.Asked(connection, xcb_intern_atom(connection, 0,
                                              static_cast<std::uint16_t>(name.size()), name.data())
                                  .sequence);
  }
  // Waits for the answer if it has not come; none when the connection is
  // lost, which the next Xlib call reports.
  xcb_atom_t Take(xcb_connection_t* connection) {
    answer_.Wait(connection);
    return answer_.reply() != nullptr ? answer_.reply()->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

 private:
  PendingAnswer<xcb_intern_atom_reply_t> answer_;
};

}  // namespace host::x11
