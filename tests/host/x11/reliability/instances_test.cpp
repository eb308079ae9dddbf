// Many copies on one display: exactly one saver runs, every other copy ends at
// once through the unload whatever the environment says, the claim never
// outlives its holder, a client that asks for it is refused, and one that takes
// it replaces the saver. A saver on another display, or another user, does
// not stop this one.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/x11/e2e/other_client.h"
#include "tests/host/x11/e2e/saver_test.h"

namespace x11_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A refused copy must be gone this soon after its own start.
constexpr auto kRefusalLimit = 1s;

enum class RuntimeDir { Unset, Shared, PerCopy };
enum class Starting { TwentyAtOnce, TwoHundredAtOnce, FiftyOneAfterAnother };

struct Copy {
  std::unique_ptr<TempDir> runtime;  // its own XDG_RUNTIME_DIR, for PerCopy
  std::string name;
  Clock::time_point started;
  // Once it has ended: from its start to its end, less the time it waited
  // for a CPU. That time is the machine's, not the copy's: two hundred
  // starts on two cores queue for them (up to 0.4 s each under ASan,
  // measured), while a copy that blocks sleeps, which counts in full.
  std::optional<Clock::duration> ran;
  std::unique_ptr<ChildProcess> process;
};

// The time the process has spent waiting for a CPU (schedstat's second
// field, in ns); zero where the kernel does not keep it.
std::chrono::nanoseconds TimeQueued(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  long long on_cpu = 0, queued = 0;
  schedstat >> on_cpu >> queued;
  return std::chrono::nanoseconds(queued);
}

// What the process opened itself, by descriptor ("/dev/null",
// "socket:[123]" ...); not what it inherited from the test beside the
// standard streams.
std::vector<std::string> OwnOpenFiles(pid_t pid) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    std::error_code ignored;
    const std::string file = fs::read_symlink(entry.path(), ignored).string();
    const std::string fd = entry.path().filename();
    if (std::stoi(fd) > 2 && fs::read_symlink("/proc/self/fd/" + fd, ignored).string() == file)
      continue;
    files.push_back(file);
  }
  return files;
}

class Instances : public SaverTestWithParam<std::tuple<Starting, RuntimeDir>> {
 protected:
  RuntimeDir runtime_dir() const { return std::get<1>(GetParam()); }

  Copy& Start(const std::string& name) {
    Copy& copy = copies_.emplace_back();
    copy.name = name;
    std::string dir;  // empty: the variable removed
    if (runtime_dir() == RuntimeDir::Shared) dir = runtime_.path();
    if (runtime_dir() == RuntimeDir::PerCopy) {
      copy.runtime = std::make_unique<TempDir>();
      dir = copy.runtime->path();
    }
    copy.started = Clock::now();
    copy.process = std::make_unique<ChildProcess>(
        std::vector<std::string>{FLITTERPANE_BINARY, "/S"}, Environment({{"XDG_RUNTIME_DIR", dir}}),
        runtime_.path() + "/" + name + ".err");
    return copy;
  }

  // Notes the run time of each copy that has ended since the last look,
  // while it is a zombie not yet reaped, whose schedstat still tells.
  void NoteEnds() {
    for (Copy& copy : copies_) {
      if (copy.ran) continue;
      const pid_t pid = copy.process->pid();
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
          info.si_pid != pid)
        continue;
      copy.ran = Clock::now() - copy.started - TimeQueued(pid);
    }
  }

  // Until all copies but `running` have ended, or `limit` has passed.
  void WaitForAllEndedBut(std::size_t running, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
      NoteEnds();
      const auto ended = std::count_if(copies_.begin(), copies_.end(),
                                       [](const Copy& copy) { return copy.ran.has_value(); });
      if (static_cast<std::size_t>(ended) + running >= copies_.size() || Clock::now() > deadline)
        return;
      std::this_thread::sleep_for(2ms);
    }
  }

  // Every copy but one ended on its own, silently, status 0, within the
  // refusal limit. Returns the one left running.
  Copy* CheckTheRefusedOnes() {
    std::vector<Copy*> running;
    for (Copy& copy : copies_) {
      if (!copy.ran) {
        running.push_back(&copy);
        continue;
      }
      EXPECT_TRUE(ExitedWith(copy.process->WaitForExit(0ms), 0)) << copy.name;
      EXPECT_LT(*copy.ran, kRefusalLimit)
          << copy.name << " ran for " << std::chrono::duration_cast<milliseconds>(*copy.ran).count()
          << " ms";
      EXPECT_EQ(Stderr(copy.name), "") << copy.name;
    }
    EXPECT_EQ(running.size(), 1U) << "copies still running";
    return running.size() == 1 ? running.front() : nullptr;
  }

  std::deque<Copy> copies_;  // a deque: references stay good as it grows
};

TEST_P(Instances, ExactlyOneWindowAndEveryOtherCopyEndsAtOnce) {
  const Starting starting = std::get<0>(GetParam());
  if (starting == Starting::FiftyOneAfterAnother) {
    Start("first");
    ASSERT_NE(WaitForWindow(), None);
    for (int i = 0; i < 50; ++i) {
      Start("copy" + std::to_string(i));
      // Bounded only so that a hanging copy fails the test instead of stalling it.
      WaitForAllEndedBut(1, kEndLimit);
    }
  } else {
    const int count = starting == Starting::TwentyAtOnce ? 20 : 200;
    for (int i = 0; i < count; ++i) {
      Start("copy" + std::to_string(i));
      NoteEnds();  // while the others start: each end is noted as it comes
    }
    // All but one end on their own. Two hundred starts share the machine's
    // cores, so the whole crowd may take a while; each copy's own run time
    // is what must stay short, and CheckTheRefusedOnes holds it to that.
    WaitForAllEndedBut(1, 120s);
    ASSERT_NE(WaitForWindow(), None);
  }
  Copy* running = CheckTheRefusedOnes();
  EXPECT_FALSE(xvfb_.AnyWindowMapped()) << "a second window was mapped";
  ASSERT_NE(running, nullptr);

  // It holds the X connection and no other socket, and no file of its own;
  // no copy left a file behind.
  int sockets = 0;
  for (const std::string& file : OwnOpenFiles(running->process->pid())) {
    if (file.starts_with("socket:")) {
      ++sockets;
    } else {
      EXPECT_TRUE(file == "/dev/null" || file.starts_with("anon_inode:") ||
                  file == runtime_.path() + "/" + running->name + ".err")
          << file;
    }
  }
  EXPECT_EQ(sockets, 1);
  for (const Copy& copy : copies_) {
    if (copy.runtime) {
      EXPECT_TRUE(fs::is_empty(copy.runtime->path())) << copy.name;
    }
  }
  for (const auto& entry : fs::directory_iterator(runtime_.path()))
    EXPECT_EQ(entry.path().extension(), ".err") << entry.path();

  // Killed so that nothing of it can clean up: the next copy runs all the same.
  running->process->Signal(SIGKILL);
  EXPECT_TRUE(running->process->WaitForExit(kEndLimit).has_value());
  Start("next");
  EXPECT_NE(xvfb_.WaitForMap(kMapLimit), None);
}

void PrintTo(Starting starting, std::ostream* os) {
  constexpr const char* kNames[] = {"TwentyAtOnce", "TwoHundredAtOnce", "FiftyOneAfterAnother"};
  *os << kNames[static_cast<int>(starting)];
}

void PrintTo(RuntimeDir dir, std::ostream* os) {
  constexpr const char* kNames[] = {"RuntimeDirUnset", "RuntimeDirShared", "RuntimeDirPerCopy"};
  *os << kNames[static_cast<int>(dir)];
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Starting, RuntimeDir>>& info) {
  return ::testing::PrintToString(std::get<0>(info.param)) + "_" +
         ::testing::PrintToString(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Copies, Instances,
                         ::testing::Combine(::testing::Values(Starting::TwentyAtOnce,
                                                              Starting::TwoHundredAtOnce,
                                                              Starting::FiftyOneAfterAnother),
                                            ::testing::Values(RuntimeDir::Unset, RuntimeDir::Shared,
                                                              RuntimeDir::PerCopy)),
                         CaseName);

struct Elsewhere {
  const char* name;
  bool other_screen;  // of the same display; else another display
  RuntimeDir runtime_dir;
};

void PrintTo(const Elsewhere& e, std::ostream* os) { *os << e.name; }

class SaverElsewhere : public SaverTestWithParam<Elsewhere> {};

TEST_P(SaverElsewhere, DoesNotRefuseThisOne) {
  const std::string runtime = GetParam().runtime_dir == RuntimeDir::Shared ? runtime_.path() : "";
  Xvfb other(320, 240, 2);
  Display* watched = other.display();
  XSelectInput(watched, RootWindow(watched, 1), SubstructureNotifyMask);
  const std::string there_name = other.name() + (GetParam().other_screen ? ".1" : ".0");
  const std::string here_name = GetParam().other_screen ? other.name() + ".0" : xvfb_.name();
  ChildProcess there({FLITTERPANE_BINARY, "/S"},
                     EnvironmentWith({{"DISPLAY", there_name}, {"XDG_RUNTIME_DIR", runtime}}));
  ASSERT_NE(other.WaitForMap(kMapLimit), None);
  ChildProcess here({FLITTERPANE_BINARY, "/S"},
                    EnvironmentWith({{"DISPLAY", here_name}, {"XDG_RUNTIME_DIR", runtime}}));
  EXPECT_NE(GetParam().other_screen ? other.WaitForMap(kMapLimit) : WaitForWindow(), None);
  EXPECT_FALSE(here.WaitForExit(0ms).has_value());
  EXPECT_FALSE(there.WaitForExit(0ms).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Savers, SaverElsewhere,
    ::testing::Values(Elsewhere{"OtherDisplay_RuntimeDirUnset", false, RuntimeDir::Unset},
                      Elsewhere{"OtherDisplay_RuntimeDirShared", false, RuntimeDir::Shared},
                      Elsewhere{"OtherScreen", true, RuntimeDir::Shared}),
    [](const auto& info) { return std::string(info.param.name); });

struct Conversion {
  const char* name;
  const char* target;
  bool into_property;   // else None, as an obsolete requestor asks
  bool requestor_goes;  // its window destroyed before the saver can answer
};

void PrintTo(const Conversion& c, std::ostream* os) { *os << c.name; }

class ClaimAskedFor : public SaverTestWithParam<Conversion> {};

TEST_P(ClaimAskedFor, IsRefusedAtOnce) {
  // The claim is a selection, so any client may ask its owner to convert
  // it, and waits for the answer: ICCCM owners answer every request.
  auto saver = StartSaver({"/S"});
  ASSERT_NE(WaitForWindow(), None);
  OtherClient requestor(xvfb_.name(), 0, 0, 1, 1);
  Display* display = requestor.display();
  const Atom selection = XInternAtom(display, "_FLITTERPANE_S0", False);
  const Atom target = XInternAtom(display, GetParam().target, False);
  const Atom property =
      GetParam().into_property ? XInternAtom(display, "FLITTERPANE_TEST_REPLY", False) : None;
  // Stopped, the saver sees the request only once the window it names is gone.
  if (GetParam().requestor_goes) saver->Signal(SIGSTOP);
  XConvertSelection(display, selection, target, property, requestor.window(), CurrentTime);
  if (GetParam().requestor_goes) {
    XDestroyWindow(display, requestor.window());
    XSync(display, False);
    saver->Signal(SIGCONT);
    // An answer to a window that has gone is no error of the saver's.
    EXPECT_FALSE(saver->WaitForExit(600ms).has_value());
    EXPECT_EQ(Stderr(), "");
    return;
  }
  XFlush(display);
  const auto answer = WaitForEvent(display, SelectionNotify, 1s);
  ASSERT_TRUE(answer.has_value()) << "no answer";
  EXPECT_EQ(answer->xselection.requestor, requestor.window());
  EXPECT_EQ(answer->xselection.selection, selection);
  EXPECT_EQ(answer->xselection.target, target);
  EXPECT_EQ(answer->xselection.property, static_cast<Atom>(None)) << "not a refusal";
  EXPECT_FALSE(saver->WaitForExit(0ms).has_value());
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, ClaimAskedFor,
    ::testing::Values(Conversion{"Targets", "TARGETS", true, false},
                      Conversion{"StringIntoNoProperty", "STRING", false, false},
                      Conversion{"RequestorGoneBeforeTheAnswer", "TARGETS", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverTest, TheClaimTakenByAnotherClientEndsItAndANewCopyRunsAlone) {
  // As with a manager selection, a new owner replaces the saver: the old one
  // ends through the unload, within a tick.
  constexpr auto kTick = 200ms;
  auto saver = StartSaver({"/S"});
  const Window first = WaitForWindow();
  ASSERT_NE(first, None);
  {
    OtherClient taker(xvfb_.name(), 0, 0, 1, 1);
    Display* display = taker.display();
    XSetSelectionOwner(display, XInternAtom(display, "_FLITTERPANE_S0", False), taker.window(),
                       CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(ExitedWith(saver->WaitForExit(kTick), 0)) << "not ended within a tick";
    EXPECT_EQ(Stderr(), "");
  }  // its connection closed: the claim is free again
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_NE(TopWindow(xvfb_.display()), first) << "the first saver's window stays";

  auto next = StartSaver({"/S"}, "next");
  const Window window = WaitForWindow();
  ASSERT_NE(window, None);
  EXPECT_EQ(TopWindow(xvfb_.display()), window);
  // It holds the claim alone: one copy more is refused.
  auto refused = StartSaver({"/S"}, "refused");
  EXPECT_TRUE(ExitedWith(refused->WaitForExit(kEndLimit), 0));
  EXPECT_FALSE(xvfb_.AnyWindowMapped()) << "a second window was mapped";
  EXPECT_FALSE(next->WaitForExit(0ms).has_value());
  EXPECT_EQ(Stderr("next"), "");
}

// As another user: tries to reach the display, and squats the abstract socket
// name that earlier builds locked `victim`'s saver with, its one backlog slot
// filled, so that a connect to it would wait for ever. Answers on `report`
// what it could do.
[[noreturn]] void ActAsAnotherUser(uid_t user, uid_t victim, const std::string& display,
                                   int report) {
  if (setgid(user) != 0 || setuid(user) != 0) _exit(1);
  Display* reached = XOpenDisplay(display.c_str());
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = "flitterpane-" + std::to_string(victim);
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  const bool squatted = bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                        listen(listener, 0) == 0;
  const int filler = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  (void)connect(filler, reinterpret_cast<sockaddr*>(&address), length);
  const char answer[2] = {reached != nullptr ? 'y' : 'n', squatted ? 'y' : 'n'};
  (void)!write(report, answer, sizeof answer);
  pause();
  _exit(0);
}

TEST_F(SaverTest, AnotherUserCannotStopIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to be another user";
  // The display open to this user alone, as a display manager's authority
  // file makes it.
  const passwd* me = getpwuid(geteuid());
  ASSERT_NE(me, nullptr);
  ASSERT_EQ(Tool({"xhost", std::string("+si:localuser:") + me->pw_name, "-local:"}), 0);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t other = fork();
  if (other == 0) ActAsAnotherUser(65534, geteuid(), xvfb_.name(), report[1]);
  close(report[1]);
  char answer[2] = {};
  const bool answered = read(report[0], answer, sizeof answer) == sizeof answer;
  close(report[0]);
  EXPECT_TRUE(answered);
  EXPECT_EQ(answer[0], 'n') << "the other user reached the display";
  EXPECT_EQ(answer[1], 'y') << "the other user could not even squat the old name";

  for (const char* runtime : {"", runtime_.path().c_str()}) {
    ChildProcess saver({FLITTERPANE_BINARY, "/S"}, Environment({{"XDG_RUNTIME_DIR", runtime}}));
    EXPECT_NE(WaitForWindow(), None) << "XDG_RUNTIME_DIR=" << runtime;
    saver.Signal(SIGTERM);
    EXPECT_TRUE(ExitedWith(saver.WaitForExit(kEndLimit), 0));
  }
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
}

}  // namespace
}  // namespace x11_test
