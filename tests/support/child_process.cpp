/*
 * Starts child programs with fork and execve and sees them to their end. Spawn is the base: it
 * prepares the path, the arguments and the environment before the fork, then ExecChild sets up the
 * descriptors and sends an errno back through a close-on-exec pipe if the start fails.
 * ChildProcess adds a pidfd to the spawned pid for timed waits, and RunTool builds on it, while
 * ToolOutput calls Spawn itself to capture standard output. The other helpers turn a wait status
 * into a test result, read a file, and own a scratch directory or a filled FIFO.
 */
#include "tests/support/child_process.h"

#include "tests/support/waiting.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

extern char** environ;

namespace test_support {

std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> environment;
  // A variable named in `changes` is dropped here and appended below, so its old value cannot
  // stand beside the new one. With {A: "", B: "2"} an inherited A vanishes and B becomes B=2.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    const std::string name = variable.substr(0, variable.find('='));
    if (!changes.contains(name)) environment.push_back(variable);
  }
  for (const auto& [name, value] : changes) {
    if (!value.empty()) environment.push_back(name + "=" + value);
  }
  return environment;
}

namespace {
// The pointers borrow from `strings`, which must outlive them unchanged; the null at the end is
// the terminator execve needs.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// The program file `name` stands for, searched on the test's PATH as
// posix_spawnp does; `name` itself when none is found (execve then fails).
std::string ProgramPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  // An empty entry means the current directory: for "/a::/b" and the name x this tries /a/x, ./x
  // and /b/x, and the first executable one wins.
  while (!dirs.empty()) {
    const std::size_t end = std::min(dirs.find(':'), dirs.size());
    const std::string candidate =
        (end == 0 ? std::string(".") : std::string(dirs.substr(0, end))) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    dirs.remove_prefix(std::min(end + 1, dirs.size()));
  }
  return name;
}

// In the child between fork and exec: only async-signal-safe calls, as the
// test may run other threads. Reports a failure as its errno on `report`.
[[noreturn]] void ExecChild(pid_t test, const char* program, char* const* args, char* const* env,
                            const std::vector<ChildDescriptor>& descriptors, int report) {
  int error = 0;
  // The parent-death signal comes when the thread that forked ends, also by
  // SIGKILL; a test that was already gone before it was set is seen in the
  // parent pid, which is then another process's.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != test) error = ESRCH;
  // The descriptors are set up in list order, and the first error stops the loop so that its errno
  // is the one reported. A file opened here is close-on-exec, so after dup2 only the target number
  // outlives the exec.
  for (const ChildDescriptor& d : descriptors) {
    if (error != 0) break;
    int fd = d.source;
    if (fd < 0 && (fd = open(d.path.c_str(), d.flags | O_CLOEXEC, 0600)) < 0) error = errno;
    // dup2 clears close-on-exec; on the descriptor itself it must be cleared.
    if (fd == d.target ? fcntl(fd, F_SETFD, 0) != 0 : dup2(fd, d.target) < 0) error = errno;
  }
  if (error == 0) {
    execve(program, args, env);
    error = errno;
  }
  while (write(report, &error, sizeof error) < 0 && errno == EINTR) {
  }
  _exit(127);
}
}  // namespace

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::vector<ChildDescriptor>& descriptors) {
  // Whatever allocates is done before the fork, since the child may make only async-signal-safe
  // calls.
  const std::string program = ProgramPath(argv.at(0));
  auto args = Pointers(argv);
  auto env = Pointers(environment);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  const pid_t test = getpid();
  const pid_t pid = fork();
  if (pid == 0) ExecChild(test, program.c_str(), args.data(), env.data(), descriptors, report[1]);
  // The parent must drop its own write end, or the read below would never see end of file after a
  // successful exec.
  close(report[1]);
  int error = pid < 0 ? errno : 0;
  // The report end closes on a successful exec: nothing to read.
  if (pid > 0 && read(report[0], &error, sizeof error) != sizeof error) error = 0;
  close(report[0]);
  if (error != 0) {
    // The child has sent its errno and goes on to _exit(127); waiting for it leaves no zombie
    // behind the exception.
    if (pid > 0) waitpid(pid, nullptr, 0);
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
  return pid;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment,
                           const std::string& stderr_path) {
  pid_ = Spawn(argv, environment,
               {{.target = STDIN_FILENO, .path = "/dev/null", .flags = O_RDONLY},
                {.target = STDOUT_FILENO, .path = "/dev/null", .flags = O_WRONLY},
                {.target = STDERR_FILENO,
                 .path = stderr_path.empty() ? "/dev/null" : stderr_path,
                 .flags = O_WRONLY | O_CREAT | O_TRUNC}});
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess() {
  // With a status the child is already reaped and its pid may belong to another process. Without
  // one the child still holds the pid, even as a zombie, so the kill cannot hit a stranger.
  if (!status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (pidfd_ >= 0) close(pidfd_);
}

std::optional<int> ChildProcess::WaitForExit(milliseconds limit) {
  if (status_) return status_;
  // A pidfd turns readable when its process ends, so poll supplies the time limit that waitpid
  // lacks. The status is then kept, because a child can be reaped only once.
  pollfd ended{pidfd_, POLLIN, 0};
  if (poll(&ended, 1, static_cast<int>(limit.count())) != 1) return std::nullopt;
  int status = 0;
  if (waitpid(pid_, &status, 0) == pid_) status_ = status;
  return status_;
}

void ChildProcess::Signal(int signal) const {
  if (!status_) kill(pid_, signal);
}

int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  ChildProcess tool(argv, environment);
  const auto status = tool.WaitForExit(milliseconds(30'000));
  if (!status) throw std::runtime_error(argv[0] + " did not end");
  return *status;
}

std::string ToolOutput(const std::vector<std::string>& argv,
                       const std::vector<std::string>& environment) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  pid_t pid = -1;
  try {
    pid = Spawn(argv, environment,
                {{.target = STDIN_FILENO, .path = "/dev/null", .flags = O_RDONLY},
                 {.target = STDOUT_FILENO, .source = pipe_fds[1]},
                 {.target = STDERR_FILENO, .path = "/dev/null", .flags = O_WRONLY}});
  } catch (...) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    throw;
  }
  // With this copy open the reads would never reach end of file. They come before waitpid because
  // a tool that has filled the pipe cannot end until someone reads.
  close(pipe_fds[1]);
  std::string output;
  char chunk[65536];
  ssize_t got = 0;
  while ((got = read(pipe_fds[0], chunk, sizeof chunk)) > 0)
    output.append(chunk, static_cast<std::size_t>(got));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : std::string();
}

::testing::AssertionResult ExitedWith(const std::optional<int>& status, int code) {
  if (!status) return ::testing::AssertionFailure() << "still running";
  // WEXITSTATUS means something only for a normal exit, so an end by signal is sorted out first.
  if (WIFSIGNALED(*status))
    return ::testing::AssertionFailure() << "killed by signal " << WTERMSIG(*status);
  if (WEXITSTATUS(*status) != code)
    return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult KilledBy(const std::optional<int>& status, int signal) {
  if (!status) return ::testing::AssertionFailure() << "still running";
  if (WIFEXITED(*status))
    return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status);
  if (WTERMSIG(*status) != signal)
    return ::testing::AssertionFailure() << "killed by signal " << WTERMSIG(*status);
  return ::testing::AssertionSuccess();
}

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

FullFifo::FullFifo(std::string path) : path_(std::move(path)) {
  if (mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("cannot make " + path_);
  read_end_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // The read end has to be open by now: a non-blocking open for writing fails with ENXIO while
  // there is no reader.
  const int write_end = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (read_end_ < 0 || write_end < 0) throw std::runtime_error("cannot open " + path_);
  const std::string chunk(4096, 'x');
  ssize_t wrote = 0;
  // The write end is non-blocking, so a full pipe ends the loop with an error instead of a wait. A
  // pipe with room for 65536 bytes takes 16 chunks.
  while ((wrote = write(write_end, chunk.data(), chunk.size())) > 0)
    filling_ += static_cast<std::size_t>(wrote);
  close(write_end);
}

FullFifo::~FullFifo() {
  if (read_end_ >= 0) close(read_end_);
  unlink(path_.c_str());
}

std::string FullFifo::Drain() {
  std::string text;
  char chunk[4096];
  ssize_t got = 0;
  while ((got = read(read_end_, chunk, sizeof chunk)) > 0)
    text.append(chunk, static_cast<std::size_t>(got));
  // The filling was written first and so is read first. With 65536 bytes of it and 65560 read, the
  // last 24 remain; the count drops to zero so that a later call cuts nothing.
  text.erase(0, std::min(std::exchange(filling_, 0), text.size()));
  return text;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "flitterpane-test-XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temp dir");
  path_ = pattern;
  chmod(path_.c_str(), 0700);
}

TempDir::~TempDir() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
