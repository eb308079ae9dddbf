/*
 * Keeps a second copy from running by checking a directory, opening a file in it and placing a
 * flock on that file. The descriptor moved into held_ on success is what holds the lock, so a Take
 * that failed can be tried again.
 */
#include "host/posix/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host::posix {

InstanceLock::InstanceLock(const char* runtime_dir, std::string name)
    : runtime_dir_(runtime_dir ? runtime_dir : ""), name_(std::move(name)) {}

InstanceLock::State InstanceLock::Take() {
  // A second open would have its own file description, whose flock would conflict with the one
  // already held and report HeldElsewhere.
  if (held_) return State::Taken;
  if (runtime_dir_.empty() || runtime_dir_.front() != '/') return State::Unavailable;
  const UniqueFd dir(open(runtime_dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat info {};
  if (!dir || fstat(dir.get(), &info) != 0) return State::Unavailable;
  // Checked on the opened directory itself, so it cannot be swapped between
  // the check and the open of the file.
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)))
    return State::Unavailable;
  UniqueFd file(openat(dir.get(), name_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                       S_IRUSR | S_IWUSR));
  if (!file) return State::Unavailable;
  if (flock(file.get(), LOCK_EX | LOCK_NB) != 0)
    return errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
  held_ = std::move(file);
  return State::Taken;
}

}  // namespace host::posix
