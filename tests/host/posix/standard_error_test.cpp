// The diagnostic lines on a standard error that nobody reads: they never
// wait, and the descriptor the process shares with others keeps its flags.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host/diagnostics.h"

namespace {

struct Stream {
  const char* name;
  bool socket;  // else a pipe
  bool full;
};

void PrintTo(const Stream& s, std::ostream* os) { *os << s.name; }

class StandardError : public ::testing::TestWithParam<Stream> {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetParam().socket ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_)
                                : pipe2(ends_, O_CLOEXEC),
              0);
    // ends_[1] is the writing end in both.
    saved_ = dup(STDERR_FILENO);
    ASSERT_GE(dup2(ends_[1], STDERR_FILENO), 0);
  }
  void TearDown() override {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    close(ends_[0]);
    close(ends_[1]);
  }

  // Fills the stream through a non-blocking description of the test's own,
  // which leaves the one on fd 2 blocking.
  std::size_t Fill() {
    const int own = open(("/proc/self/fd/" + std::to_string(ends_[1])).c_str(),
                         O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    const int fd = own >= 0 ? own : ends_[1];
    const std::string chunk(4096, 'x');
    std::size_t filled = 0;
    ssize_t wrote = 0;
    while ((wrote = GetParam().socket ? send(fd, chunk.data(), chunk.size(), MSG_DONTWAIT)
                                      : write(fd, chunk.data(), chunk.size())) > 0)
      filled += static_cast<std::size_t>(wrote);
    if (own >= 0) close(own);
    return filled;
  }
  std::string Unread() {
    fcntl(ends_[0], F_SETFL, O_NONBLOCK);  // the test's own end
    std::string text;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = read(ends_[0], chunk, sizeof chunk)) > 0)
      text.append(chunk, static_cast<std::size_t>(got));
    return text;
  }

  int ends_[2] = {-1, -1};
  int saved_ = -1;
};

TEST_P(StandardError, AWarningGoesOutWholeOrNotAtAllAndNeverWaits) {
  const std::size_t filled = GetParam().full ? Fill() : 0;
  // A write that waits is ended by the alarm, and the test with it.
  alarm(5);
  host::Warn({"cannot grab the keyboard"});
  alarm(0);
  const std::string unread = Unread();
  ASSERT_GE(unread.size(), filled);
  EXPECT_EQ(unread.substr(filled),
            GetParam().full ? "" : "Flitterpane: cannot grab the keyboard\n");
  // Nothing set on the description the parent and its other children share.
  EXPECT_EQ(fcntl(STDERR_FILENO, F_GETFL) & O_NONBLOCK, 0);
}

INSTANTIATE_TEST_SUITE_P(Streams, StandardError,
                         ::testing::Values(Stream{"PipeWithRoom", false, false},
                                           Stream{"FullPipe", false, true},
                                           Stream{"SocketWithRoom", true, false},
                                           Stream{"FullSocket", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
