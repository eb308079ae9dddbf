// The answer to a request sent through XCB on Xlib's connection, taken only
// once it has come: the loop never waits for the server.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <memory>
#include <optional>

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

}  // namespace host::x11
