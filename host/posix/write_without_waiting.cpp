#include "host/posix/write_without_waiting.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace host::posix {
namespace {
// A FIFO or a terminal opened again through /proc/self/fd: a new open file
// description of the same pipe or terminal, so O_NONBLOCK is this process's
// alone (fcntl on `fd` would set it on the description the parent and its
// other children write through too, and they would get EAGAIN). A FIFO has no
// offset to lose, unlike a regular file opened again. -1 when it cannot be
// opened: no /proc, a pipe of another user (EACCES), or a FIFO that no one
// reads any more (ENXIO).
int OpenNonBlocking(int fd) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// One write; a signal that came before any byte went is no reason to drop it.
void Put(int fd, std::string_view text) {
  while (write(fd, text.data(), text.size()) < 0 && errno == EINTR) {
  }
}
}  // namespace

void WriteWithoutWaiting(int fd, std::string_view text) {
  struct stat status;
  if (fstat(fd, &status) != 0) return;
  if (S_ISSOCK(status.st_mode)) {
    // A stream socket (journald's, say): MSG_DONTWAIT is per call.
    while (send(fd, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    return;
  }
  if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)) {
    // A file waits for no reader; its offset is the one shared with the
    // parent, so it is written through `fd` itself.
    Put(fd, text);
    return;
  }
  // A pipe takes a write of at most PIPE_BUF bytes whole or not at all when
  // it does not block (pipe(7)), so a line is never cut in the middle.
  text = text.substr(0, std::min<std::size_t>(text.size(), PIPE_BUF));
  if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
    const int own = OpenNonBlocking(fd);
    if (own >= 0) {
      Put(own, text);
      close(own);
      return;
    }
    if (errno == ENXIO) return;  // a FIFO without a reader: nobody to tell
  }
  // Without a description of its own: a Linux pipe polls writable while one
  // of its page buffers is free, room for PIPE_BUF bytes. Another writer may
  // fill it between the two calls, and then this one write waits; that is
  // the narrow case left.
  pollfd room{fd, POLLOUT, 0};
  if (poll(&room, 1, 0) == 1 && (room.revents & POLLOUT) != 0) Put(fd, text);
}

}  // namespace host::posix
