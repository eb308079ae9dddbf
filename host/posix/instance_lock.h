// A single-instance lock for a host whose display server grants none (the
// X11 saver claims a selection instead): an flock on a file in the user's
// private runtime directory, held for the life of the process and dropped by
// the kernel when it dies, so kill -9 leaves no stale lock.
#pragma once

#include <string>

#include "host/posix/unique_fd.h"

namespace host::posix {

class InstanceLock {
 public:
  enum class State { Taken, HeldElsewhere, Unavailable };

  // The lock is the file `name` (a plain file name) under `runtime_dir`, used
  // only when that is an absolute path to a directory this user owns and
  // nobody else can write: never a predictable file in a directory others
  // can write.
  InstanceLock(const char* runtime_dir, std::string name);

  // Takes the lock unless another process holds it; once taken it stays
  // taken. Unavailable: the directory is unfit (nothing is written then) or
  // the file cannot be opened.
  State Take();

 private:
  std::string runtime_dir_;
  std::string name_;
  UniqueFd held_;
};

}  // namespace host::posix
