/*
 * Checks that a second copy of the saver notices the first, through a lock file in the runtime
 * directory or, where that directory is unfit, through a named socket. Most tests take the lock
 * with one InstanceLock and ask a second one with the same arguments. Others hold it in a forked
 * child, to see what remains after a kill or what another user's lock does. The first lock must
 * stay alive while the second is asked, since its destructor gives the lock up.
 */
#include "host/x11/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/x11/child_process.h"

namespace {

namespace fs = std::filesystem;
using host::x11::InstanceLock;
using x11_test::TempDir;

// The process id keeps test runs at the same time apart, and the suffix keeps the tests of one
// process apart.
std::string SocketName(const char* which) {
  return "flitterpane-test-" + std::to_string(getpid()) + "-" + which;
}

TEST(InstanceLock, FileInAPrivateRuntimeDirIsCreated0600AndHeldUntilReleased) {
  TempDir dir;
  const std::string socket = SocketName("file");
  {
    InstanceLock first(dir.path().c_str(), socket);
    EXPECT_FALSE(first.HeldElsewhere());
    EXPECT_FALSE(first.HeldElsewhere()) << "asking again must not find itself";
    struct stat info {};
    // lstat does not follow links, so the check below is about the entry itself.
    ASSERT_EQ(lstat((dir.path() + "/flitterpane.lock").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    // Both objects live in one process, so the lock has to conflict there too; a classic fcntl
    // record lock, owned by the process, would not.
    InstanceLock second(dir.path().c_str(), socket);
    EXPECT_TRUE(second.HeldElsewhere());
    // The file, not the socket: a copy without the directory does not see it.
    InstanceLock elsewhere(nullptr, socket);
    EXPECT_FALSE(elsewhere.HeldElsewhere());
  }
  // The block's end has destroyed the first holder, so the same directory and name must be free
  // again.
  InstanceLock after(dir.path().c_str(), socket);
  EXPECT_FALSE(after.HeldElsewhere());
}

struct UnsafeDir {
  const char* name;
  void (*prepare)(const std::string& dir);  // makes the directory unfit
  const char* runtime_dir;                  // nullptr: the prepared one
};

// chmod is not subject to the umask, so the directory gets exactly these bits.
void WorldWritable(const std::string& dir) { chmod(dir.c_str(), 0777); }
void GroupWritable(const std::string& dir) { chmod(dir.c_str(), 0770); }
// The link dangles: an open that creates files and follows links would make the target, which the
// test looks for afterwards.
void LockIsASymlink(const std::string& dir) {
  fs::create_symlink(dir + "/target", dir + "/flitterpane.lock");
}
void Nothing(const std::string&) {}

void PrintTo(const UnsafeDir& d, std::ostream* os) { *os << d.name; }

class UnfitRuntimeDir : public ::testing::TestWithParam<UnsafeDir> {};

// The second lock must still find the first although the file cannot be used, which shows that
// both fell back to the same socket name.
TEST_P(UnfitRuntimeDir, IsNotWrittenAndTheSocketLocksInstead) {
  TempDir dir;
  GetParam().prepare(dir.path());
  const char* runtime = GetParam().runtime_dir ? GetParam().runtime_dir : dir.path().c_str();
  const std::string socket = SocketName(GetParam().name);
  InstanceLock first(runtime, socket);
  EXPECT_FALSE(first.HeldElsewhere());
  InstanceLock second(runtime, socket);
  EXPECT_TRUE(second.HeldElsewhere());
  EXPECT_FALSE(fs::exists(dir.path() + "/target"));
  if (GetParam().prepare != LockIsASymlink) {
    EXPECT_FALSE(fs::exists(dir.path() + "/flitterpane.lock"));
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

// Holds the lock in a child process, as another copy would, as `user` when
// one is given; returns the child once it holds the lock.
pid_t HoldInChild(const char* runtime, const std::string& socket,
                  std::optional<uid_t> user = std::nullopt) {
  // The child reports through this pipe once it has tried the lock, so the parent does not go on
  // before the lock is taken.
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t holder = fork();
  if (holder == 0) {
    // The group goes first: after setuid has given up root, setgid would be refused.
    if (user && (setgid(*user) != 0 || setuid(*user) != 0)) _exit(1);
    InstanceLock lock(runtime, socket);
    const char taken = lock.HeldElsewhere() ? 'n' : 'y';
    (void)!write(ready[1], &taken, 1);
    // The lock object stays in scope while the child sleeps here, until a signal kills it.
    pause();
    _exit(0);
  }
  char taken = 0;
  const bool holds = holder > 0 && read(ready[0], &taken, 1) == 1 && taken == 'y';
  close(ready[0]);
  close(ready[1]);
  // A child that answered 'n' is asleep in pause, so it has to be killed and reaped here.
  if (!holds && holder > 0) {
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
  }
  return holds ? holder : -1;
}

// SIGKILL cannot be caught, so the child's lock is not released by its destructor. Waiting for its
// end matters: by then the kernel has closed its descriptors, and the next attempt does not race
// with it.
void Kill(pid_t holder) {
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
}

class KilledHolder : public ::testing::TestWithParam<bool> {};

TEST_P(KilledHolder, LeavesNoStaleLock) {
  TempDir dir;
  const char* runtime = GetParam() ? dir.path().c_str() : nullptr;
  const std::string socket = SocketName(GetParam() ? "killed-file" : "killed-socket");
  const pid_t holder = HoldInChild(runtime, socket);
  ASSERT_GT(holder, 0);
  InstanceLock while_held(runtime, socket);
  EXPECT_TRUE(while_held.HeldElsewhere());
  Kill(holder);
  InstanceLock after(runtime, socket);
  EXPECT_FALSE(after.HeldElsewhere());
}

INSTANTIATE_TEST_SUITE_P(Locks, KilledHolder, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "File" : "Socket"; });

// Only root can switch the child to another user id, hence the skip. The null runtime directory
// makes both sides use the socket name.
TEST(InstanceLock, SocketNameTakenByAnotherUserDoesNotStopTheSaver) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to be another user";
  const std::string socket = SocketName("squatted");
  const pid_t squatter = HoldInChild(nullptr, socket, 65534);
  ASSERT_GT(squatter, 0);
  InstanceLock mine(nullptr, socket);
  EXPECT_FALSE(mine.HeldElsewhere());
  Kill(squatter);
}

}  // namespace
