// Programs the tests run: the saver under test and the tools they drive, each
// killed by its pid when the test lets go of it, also when the test fails,
// and by the kernel when the test process itself ends without letting go
// (killed by ctest at its time limit, or crashed).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

using std::chrono::milliseconds;

// The environment with these variables set (an empty value: removed).
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes);

// A descriptor of a child started by Spawn: `source`, one of the test's own,
// or else the file at `path` opened with `flags`.
struct ChildDescriptor {
  int target;
  int source = -1;
  std::string path = {};
  int flags = 0;
};

// Starts `argv` (looked up on the test's PATH) with `environment` and these
// descriptors set up, sent SIGKILL when the thread that started it ends: a
// test starts its programs from its own thread. Its pid; throws when it
// cannot be started.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::vector<ChildDescriptor>& descriptors);

class ChildProcess {
 public:
  // Starts `argv` (looked up on PATH) with `environment`; standard error goes
  // to `stderr_path` when one is given, else to /dev/null.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& stderr_path = "");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The wait status once the process has ended within `limit`.
  std::optional<int> WaitForExit(milliseconds limit);
  void Signal(int signal) const;

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
  std::optional<int> status_;
};

// Runs a tool to its end (xdotool, xrdb, xrandr); its wait status.
int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
// Runs a tool to its end and gives what it wrote to standard output (empty
// when it failed).
std::string ToolOutput(const std::vector<std::string>& argv,
                       const std::vector<std::string>& environment);

// What the file at `path` holds; empty when there is none.
std::string FileText(const std::string& path);

// A private directory, mode 0700, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A FIFO at `path` that nobody reads, filled until it takes no more: a
// standard error for a child that would block on its first write. Its read
// end stays open, so a write there waits rather than failing.
class FullFifo {
 public:
  explicit FullFifo(std::string path);
  ~FullFifo();
  FullFifo(const FullFifo&) = delete;
  FullFifo& operator=(const FullFifo&) = delete;
  const std::string& path() const { return path_; }
  // What was written after the filling, read out (the pipe then has room).
  std::string Drain();

 private:
  std::string path_;
  int read_end_ = -1;
  std::size_t filling_ = 0;
};

}  // namespace test_support
