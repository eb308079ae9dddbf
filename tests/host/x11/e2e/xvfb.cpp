/*
 * Runs an X server as a child process, learns its display number through a pipe and keeps one Xlib
 * connection to it for the test. Both constructors end in Start, which throws unless the number
 * arrives and the connection opens. That connection selects SubstructureNotifyMask on the root, so
 * maps of top-level windows queue up as events. WaitForMap and AnyWindowMapped read the same
 * queue, so an event one of them takes is gone for the other.
 */
#include "tests/host/x11/e2e/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace x11_test {
namespace {
using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as no limit: a deadline 5 ms past gives 0, a
// look without waiting.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}
}  // namespace

Xvfb::Xvfb(int width, int height, int screens) {
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<std::string> args{"Xvfb"};
  for (int i = 0; i < screens; ++i) args.insert(args.end(), {"-screen", std::to_string(i), screen});
  Start(std::move(args), {});
}

Xvfb::Xvfb(std::vector<std::string> command,
           const std::map<std::string, std::string>& environment) {
  Start(std::move(command), environment);
}

void Xvfb::Start(std::vector<std::string> args,
                 const std::map<std::string, std::string>& environment) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // These go in right after the program name, so `args` must not be empty.
  args.insert(args.begin() + 1, {"-displayfd", "3", "-nolisten", "tcp", "-noreset"});
  try {
    // The display number comes back on fd 3.
    pid_ = test_support::Spawn(args, EnvironmentWith(environment),
                               {{.target = 3, .source = pipe_fds[1]},
                                {.target = STDOUT_FILENO, .path = "/dev/null", .flags = O_WRONLY},
                                {.target = STDERR_FILENO, .path = "/dev/null", .flags = O_WRONLY}});
  } catch (...) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    throw;
  }
  // With this copy of the write end still open, a server that dies early would give no end of
  // file, and the loop would wait out its 20 s.
  close(pipe_fds[1]);
  // Xvfb writes the number once it accepts connections.
  std::string number;
  const auto deadline = Clock::now() + milliseconds(20'000);
  char c = 0;
  pollfd readable{pipe_fds[0], POLLIN, 0};
  while (poll(&readable, 1, MillisecondsLeft(deadline)) == 1 && read(pipe_fds[0], &c, 1) == 1 &&
         c != '\n')
    number += c;
  close(pipe_fds[0]);
  if (number.empty() || c != '\n') {
    // The destructor does not run when a constructor throws, so the child is killed and reaped
    // here.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error(args[0] + " did not tell its display number");
  }
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("cannot open " + name_);
  }
  XSelectInput(display_, root(), SubstructureNotifyMask);
  XSync(display_, False);
}

Xvfb::~Xvfb() {
  if (display_ != nullptr) XCloseDisplay(display_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

int Xvfb::width() const { return DisplayWidth(display_, DefaultScreen(display_)); }
int Xvfb::height() const { return DisplayHeight(display_, DefaultScreen(display_)); }

Window Xvfb::WaitForMap(milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    // Drained before poll, since Xlib may already hold events that no longer make the socket
    // readable.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapNotify) return event.xmap.window;
    }
    pollfd readable{ConnectionNumber(display_), POLLIN, 0};
    if (poll(&readable, 1, MillisecondsLeft(deadline)) != 1) return None;
  }
}

bool Xvfb::AnyWindowMapped() {
  // The round trip brings in the events the server sent before its reply.
  XSync(display_, False);
  bool mapped = false;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    mapped = mapped || event.type == MapNotify;
  }
  return mapped;
}

void Xvfb::Kill() {
  // The test's own connection goes first, while the server can still take
  // its goodbye: Xlib would end the test process on a dead one.
  if (display_ != nullptr) XCloseDisplay(std::exchange(display_, nullptr));
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // Keeps the destructor from signalling a pid that is already reaped.
  pid_ = -1;
}

}  // namespace x11_test
