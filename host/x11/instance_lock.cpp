#include "host/x11/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "host/form_host.h"

namespace host::x11 {

InstanceLock::InstanceLock(const char* runtime_dir, std::string socket_name)
    : runtime_dir_(runtime_dir ? runtime_dir : ""), socket_name_(std::move(socket_name)) {}

std::string InstanceLock::SocketNameForUser() { return "flitterpane-" + std::to_string(geteuid()); }

bool InstanceLock::HeldElsewhere() {
  if (held_) return false;
  Outcome outcome = LockFile();
  if (outcome == Outcome::Unavailable) outcome = BindSocket();
  if (outcome == Outcome::Unavailable)
    RunTimeError(std::string("cannot take the single-instance lock: ") + std::strerror(errno));
  return outcome == Outcome::HeldElsewhere;
}

InstanceLock::Outcome InstanceLock::LockFile() {
  if (runtime_dir_.empty() || runtime_dir_.front() != '/') return Outcome::Unavailable;
  const UniqueFd dir(open(runtime_dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat info {};
  if (!dir || fstat(dir.get(), &info) != 0) return Outcome::Unavailable;
  // Checked on the opened directory itself, so it cannot be swapped between
  // the check and the open of the file.
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)))
    return Outcome::Unavailable;
  UniqueFd file(openat(dir.get(), "flitterpane.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                       S_IRUSR | S_IWUSR));
  if (!file) return Outcome::Unavailable;
  if (flock(file.get(), LOCK_EX | LOCK_NB) != 0)
    return errno == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
  held_ = std::move(file);
  return Outcome::Taken;
}

InstanceLock::Outcome InstanceLock::BindSocket() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An abstract name: sun_path starts with a NUL and the name is not a file,
  // so nothing is left behind when the process dies.
  if (socket_name_.size() + 1 > sizeof(address.sun_path)) {
    errno = ENAMETOOLONG;
    return Outcome::Unavailable;
  }
  std::memcpy(address.sun_path + 1, socket_name_.data(), socket_name_.size());
  UniqueFd socket_fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket_fd) return Outcome::Unavailable;
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socket_name_.size());
  if (bind(socket_fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    if (errno != EADDRINUSE) return Outcome::Unavailable;
    return HolderIsThisUser(address, length) ? Outcome::HeldElsewhere : Outcome::Taken;
  }
  // Listening, so that a later copy can connect and ask who holds the name.
  if (listen(socket_fd.get(), 8) != 0) return Outcome::Unavailable;
  held_ = std::move(socket_fd);
  return Outcome::Taken;
}

bool InstanceLock::HolderIsThisUser(const sockaddr_un& address, socklen_t length) {
  // Abstract names are shared by every user of the network namespace, so the
  // name alone proves nothing: the kernel's record of the listener's
  // credentials does. A name taken by anyone else does not stop this user's
  // saver; it runs without the lock.
  const UniqueFd probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ucred holder{};
  socklen_t size = sizeof holder;
  if (probe && connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
      getsockopt(probe.get(), SOL_SOCKET, SO_PEERCRED, &holder, &size) == 0 &&
      holder.uid == geteuid())
    return true;
  std::fputs("Flitterpane: the single-instance name is held by another user; running without it\n",
             stderr);
  return false;
}

}  // namespace host::x11
