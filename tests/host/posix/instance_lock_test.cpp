/*
 * Checks who gets an InstanceLock and when: one holder per name and directory, released with its
 * object or its process, and refused where the directory is unfit. Contention is tried both
 * between objects in one process and against a forked child, which reports through a pipe whether
 * it took the lock and then sleeps until it is killed. Each test works in its own TempDir, so the
 * shared lock name does not make them collide.
 */
#include "host/posix/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;
using host::posix::InstanceLock;
using State = host::posix::InstanceLock::State;
using test_support::TempDir;

constexpr const char* kName = "test.lock";

TEST(InstanceLock, FileInAPrivateRuntimeDirIsCreated0600AndHeldUntilReleased) {
  TempDir dir;
  {
    // The inner scope ends the life of this object, and that alone must release the lock before
    // the last Take below.
    InstanceLock first(dir.path().c_str(), kName);
    EXPECT_EQ(first.Take(), State::Taken);
    EXPECT_EQ(first.Take(), State::Taken) << "taking again must not find itself";
    struct stat info {};
    ASSERT_EQ(lstat((dir.path() + "/" + kName).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    InstanceLock second(dir.path().c_str(), kName);
    // Both objects live in this process, so the lock has to exclude by object; one owned by the
    // whole process would let the second in.
    EXPECT_EQ(second.Take(), State::HeldElsewhere);
    InstanceLock other_name(dir.path().c_str(), "other.lock");
    EXPECT_EQ(other_name.Take(), State::Taken);
  }
  InstanceLock after(dir.path().c_str(), kName);
  EXPECT_EQ(after.Take(), State::Taken);
}

struct UnsafeDir {
  const char* name;
  void (*prepare)(const std::string& dir);  // makes the directory unfit
  // Only a null pointer selects the prepared directory; an empty string is itself a case and is
  // passed on as it stands.
  const char* runtime_dir;                  // nullptr: the prepared one
};

void WorldWritable(const std::string& dir) { chmod(dir.c_str(), 0777); }
void GroupWritable(const std::string& dir) { chmod(dir.c_str(), 0770); }
void LockIsASymlink(const std::string& dir) {
  // The link dangles, as nothing creates the target beforehand.
  fs::create_symlink(dir + "/target", dir + "/" + kName);
}
void Nothing(const std::string&) {}

void PrintTo(const UnsafeDir& d, std::ostream* os) { *os << d.name; }

class UnfitRuntimeDir : public ::testing::TestWithParam<UnsafeDir> {};

TEST_P(UnfitRuntimeDir, IsNotWrittenAndTheLockIsUnavailable) {
  TempDir dir;
  GetParam().prepare(dir.path());
  const char* runtime = GetParam().runtime_dir ? GetParam().runtime_dir : dir.path().c_str();
  InstanceLock lock(runtime, kName);
  EXPECT_EQ(lock.Take(), State::Unavailable);
  // Opening the lock through the link with creation allowed would make this file, so its absence
  // shows that the link was not followed.
  EXPECT_FALSE(fs::exists(dir.path() + "/target"));
  if (GetParam().prepare != LockIsASymlink) {
    EXPECT_FALSE(fs::exists(dir.path() + "/" + kName));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dirs, UnfitRuntimeDir,
    ::testing::Values(UnsafeDir{"WorldWritable", WorldWritable, nullptr},
                      UnsafeDir{"GroupWritable", GroupWritable, nullptr},
                      UnsafeDir{"LockIsASymlink", LockIsASymlink, nullptr},
                      UnsafeDir{"Unset", Nothing, ""}, UnsafeDir{"Relative", Nothing, "run/user"},
                      UnsafeDir{"Missing", Nothing, "/nonexistent/flitterpane"}),
    [](const auto& info) { return std::string(info.param.name); });

// Tries the lock in a child process, as another copy would, as `user` when one
// is given; returns the child while it holds the lock, else -1.
pid_t HoldInChild(const std::string& runtime, std::optional<uid_t> user = std::nullopt) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t holder = fork();
  if (holder == 0) {
    // The group has to change first: once setuid has given up root, setgid to another group would
    // be refused.
    if (user && (setgid(*user) != 0 || setuid(*user) != 0)) _exit(1);
    InstanceLock lock(runtime.c_str(), kName);
    const char taken = lock.Take() == State::Taken ? 'y' : 'n';
    (void)!write(ready[1], &taken, 1);
    // Sleeping keeps the lock object alive, and with it the lock, until the parent sends a signal.
    pause();
    _exit(0);
  }
  char taken = 0;
  // A failed fork gives -1 and is ruled out before the read, which would otherwise wait for a byte
  // that no child writes.
  const bool holds = holder > 0 && read(ready[0], &taken, 1) == 1 && taken == 'y';
  close(ready[0]);
  close(ready[1]);
  if (!holds && holder > 0) {
    // A child that answered 'n' is asleep in pause too, so it is ended and reaped here, and
    // callers only get a pid that holds the lock.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
  }
  return holds ? holder : -1;
}

void Kill(pid_t holder) {
  kill(holder, SIGKILL);
  // Waiting makes sure the holder is gone, its descriptors closed, before the caller tries the
  // lock again.
  waitpid(holder, nullptr, 0);
}

TEST(InstanceLock, AKilledHolderLeavesNoStaleLock) {
  TempDir dir;
  const pid_t holder = HoldInChild(dir.path());
  ASSERT_GT(holder, 0);
  InstanceLock while_held(dir.path().c_str(), kName);
  EXPECT_EQ(while_held.Take(), State::HeldElsewhere);
  Kill(holder);
  InstanceLock after(dir.path().c_str(), kName);
  EXPECT_EQ(after.Take(), State::Taken);
}

TEST(InstanceLock, AnotherUserCannotHoldItEvenWhereItCanReadTheDir) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to be another user";
  TempDir dir;
  // Others may read and search the directory but not write to it, so it still counts as private to
  // its owner.
  chmod(dir.path().c_str(), 0755);
  const pid_t other = HoldInChild(dir.path(), 65534);
  EXPECT_EQ(other, -1);
  InstanceLock mine(dir.path().c_str(), kName);
  EXPECT_EQ(mine.Take(), State::Taken);
  // Nor once the file exists.
  EXPECT_EQ(HoldInChild(dir.path(), 65534), -1);
  if (other > 0) Kill(other);
}

}  // namespace
