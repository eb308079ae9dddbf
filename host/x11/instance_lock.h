// The single-instance lock: held for the life of the process and released by
// the kernel when it dies, so kill -9 leaves no stale lock.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

#include "host/x11/unique_fd.h"

namespace host::x11 {

class InstanceLock {
 public:
  // The lock is the file `flitterpane.lock` under `runtime_dir` when that is
  // an absolute path to a directory only this user can write; otherwise the
  // abstract Unix socket `socket_name`. Never a predictable file in a
  // directory others can write.
  InstanceLock(const char* runtime_dir, std::string socket_name);

  // True when another process holds the lock. Otherwise this process takes
  // it (if it has not already) and keeps it until it ends.
  bool HeldElsewhere();

  // The socket name for this user: one saver per user, not per machine.
  static std::string SocketNameForUser();

 private:
  enum class Outcome { Taken, HeldElsewhere, Unavailable };
  Outcome LockFile();
  Outcome BindSocket();
  static bool HolderIsThisUser(const sockaddr_un& address, socklen_t length);

  std::string runtime_dir_;
  std::string socket_name_;
  UniqueFd held_;
};

}  // namespace host::x11
