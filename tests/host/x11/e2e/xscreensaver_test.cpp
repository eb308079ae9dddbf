// The saver as a hack of Debian's real xscreensaver daemon, on a private
// Xvfb: the daemon, activated, runs it in its own window; the butterfly flies
// there for longer than the daemon's one-minute watchdog, which raises that
// window; a key to the daemon ends it, with SIGTERM, and the saver ends by
// that signal, which the daemon logs as a normal end.
// And the README's ~/.xscreensaver, as it is written there, has the daemon
// run flitterpane (found on PATH), not one of its own hacks.
// xscreensaver refuses to launch hacks as root, so it runs as nobody, with a
// HOME of its own that the test makes and removes.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tests/host/x11/e2e/saver_test.h"

namespace x11_test {
namespace {

using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Whether all that is not grey fits in a sprite's 50 x 50 at an edge of the
// screen: the butterfly cut by the edge it is bouncing off.
bool SpriteCutByAnEdge(const Screenshot& screen) {
  const auto [left, top, right, bottom] = NotGrey(screen);
  return right > left && right - left <= 50 && bottom - top <= 50 &&
         (left == 0 || top == 0 || right == screen.width || bottom == screen.height);
}

class Xscreensaver : public SaverTest {
 protected:
  explicit Xscreensaver(const std::string& config = "") {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) throw std::runtime_error("no user nobody");
    uid_ = nobody->pw_uid;
    gid_ = nobody->pw_gid;
    // The daemon's hacks are its grandchildren; when it takes them down, the
    // one that outlives its parent comes to this process, which can then
    // read how it ended.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    saver_ = home_.path() + "/flitterpane";
    std::filesystem::copy_file(FLITTERPANE_BINARY, saver_);
    chmod(saver_.c_str(), 0755);
    std::filesystem::create_directory(runtime_dir());
    std::ofstream(home_.path() + "/.xscreensaver")
        << (config.empty() ? "mode: one\nselected: 0\nprograms: " + saver_ + " /S\n" +
                                 "lock: False\nfade: False\nunfade: False\nsplash: False\n" +
                                 "dpmsEnabled: False\ntimeout: 1:00:00\n"
                           : config);
    for (const std::string& path :
         {home_.path(), runtime_dir(), saver_, home_.path() + "/.xscreensaver"})
      if (chown(path.c_str(), uid_, gid_) != 0) throw std::runtime_error("cannot chown " + path);
  }

  std::string runtime_dir() const { return home_.path() + "/run"; }
  std::string log() const { return ReadFile(runtime_.path() + "/daemon.log"); }

  // `argv` as nobody, with the daemon's environment. A change of user clears
  // the parent-death signal: setpriv sets it again.
  std::vector<std::string> AsNobody(std::vector<std::string> argv) const {
    argv.insert(argv.begin(),
                {"setpriv", "--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
                 "--clear-groups", "--pdeathsig=KILL"});
    return argv;
  }
  std::vector<std::string> DaemonEnvironment() const {
    return Environment({{"HOME", home_.path()},
                        {"XDG_RUNTIME_DIR", runtime_dir()},
                        {"PATH", home_.path() + ":" + std::getenv("PATH")}});
  }

  // Activates the daemon once it answers; the command of the hack it then
  // starts (its verbose log names it: forked "CMD" in pid N ...) and its pid.
  std::pair<std::string, pid_t> ActivateAndFindHack() {
    EXPECT_TRUE(Eventually(
        [&] {
          return RunTool(AsNobody({"xscreensaver-command", "-activate"}), DaemonEnvironment()) == 0;
        },
        20s))
        << log();
    // It forks its visual probe first.
    static const std::regex forked("forked \"([^\"]*)\" in pid ([0-9]+)");
    std::pair<std::string, pid_t> hack{"", 0};
    Eventually(
        [&] {
          const std::string text = log();
          for (std::sregex_iterator at(text.begin(), text.end(), forked), end; at != end; ++at) {
            if ((*at)[1] == "xscreensaver-gl-visual") continue;
            hack = {(*at)[1], static_cast<pid_t>(std::stoi((*at)[2]))};
            return true;
          }
          return false;
        },
        20s);
    return hack;
  }
  // Whether the hack ends by SIGTERM, the daemon's, as a hack that does
  // not catch it would: the daemon, if it reaps it, logs that as a normal
  // end; if the daemon is gone first, the hack comes to this process, the
  // subreaper, with its wait status.
  ::testing::AssertionResult EndsBySigterm(pid_t hack) {
    // The daemon names the hack by its command's first word, as it was
    // given: "flitterpane", or a whole path.
    const std::string child = "child pid " + std::to_string(hack) + " (";
    const auto ended = [&](const std::string& text) -> std::optional<std::string> {
      for (auto at = text.find(child); at != std::string::npos; at = text.find(child, at + 1)) {
        const std::string line = text.substr(at, text.find('\n', at) - at);
        const auto exited = line.find(") exited ");
        if (exited != std::string::npos) return line.substr(exited + 2);
      }
      return std::nullopt;
    };
    std::optional<int> status;
    Eventually(
        [&] {
          int wait_status = 0;
          if (waitpid(hack, &wait_status, WNOHANG) == hack) status = wait_status;
          return status.has_value() || ended(log()).has_value();
        },
        10s);
    if (status) return KilledBy(status, SIGTERM);
    const auto end = ended(log());
    if (!end) return ::testing::AssertionFailure() << "it still runs";
    if (*end != "exited normally with SIGTERM") return ::testing::AssertionFailure() << *end;
    return ::testing::AssertionSuccess();
  }

  TempDir home_;
  std::string saver_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

TEST_F(Xscreensaver, RunsTheSaverInItsWindowPastTheWatchdogAndEndsItOnAKey) {
  ChildProcess daemon(AsNobody({"xscreensaver", "-no-splash", "-verbose"}), DaemonEnvironment(),
                      runtime_.path() + "/daemon.log");
  const auto [command, hack] = ActivateAndFindHack();
  ASSERT_EQ(command, saver_ + " /S") << log();

  // Everything on the screen that is not grey is the butterfly, whole or
  // cut by an edge it bounces off, in every look for 75 s: the daemon's
  // window shows it, the daemon's raising of that window does not hide it,
  // and it keeps flying.
  ASSERT_TRUE(WaitForSprite(5s).has_value()) << log();
  const auto start = Clock::now();
  std::set<std::pair<int, int>> places;
  int looks = 0, cut = 0, missed = 0;
  while (Clock::now() - start < 75s) {
    const Screenshot screen = Capture(xvfb_.display());
    if (const auto seen = frames_.Find(screen)) {
      places.insert({seen->x, seen->y});
    } else if (SpriteCutByAnEdge(screen)) {
      ++cut;
    } else {
      ++missed;
    }
    ++looks;
    std::this_thread::sleep_for(250ms);
  }
  EXPECT_EQ(missed, 0) << "of " << looks << " looks (" << cut << " at an edge)";
  EXPECT_GE(places.size(), 100U);

  ASSERT_EQ(Tool({"xdotool", "key", "space"}), 0);
  EXPECT_TRUE(EndsBySigterm(hack)) << log();
  EXPECT_EQ(log().find("Flitterpane:"), std::string::npos) << log();

  daemon.Signal(SIGTERM);
  daemon.WaitForExit(kEndLimit);
}

// The README's recipe: its ~/.xscreensaver lines as they stand there, the
// saver's copy in HOME, which is on the daemon's PATH, found as flitterpane.
class ReadmeRecipe : public Xscreensaver {
 protected:
  ReadmeRecipe() : Xscreensaver(Recipe()) {}
  static std::string Recipe() {
    return test_support::ToolOutput(
        {"bash", "-c", "source \"$0\" && readme_block \"$1\" \"$2\"", FLITTERPANE_README_BLOCK,
         FLITTERPANE_README, "here as the only one"},
        test_support::EnvironmentWith({}));
  }
};

TEST_F(ReadmeRecipe, HasTheDaemonRunFlitterpaneAndNoOtherHack) {
  ASSERT_NE(
      test_support::FileText(home_.path() + "/.xscreensaver").find("programs: flitterpane /S"),
      std::string::npos)
      << test_support::FileText(home_.path() + "/.xscreensaver");
  ChildProcess daemon(AsNobody({"xscreensaver", "-no-splash", "-verbose"}), DaemonEnvironment(),
                      runtime_.path() + "/daemon.log");
  const auto [command, hack] = ActivateAndFindHack();
  EXPECT_EQ(command, "flitterpane /S") << log();
  ASSERT_TRUE(WaitForSprite(5s).has_value()) << log();
  ASSERT_EQ(Tool({"xdotool", "key", "space"}), 0);
  EXPECT_TRUE(EndsBySigterm(hack)) << log();
  daemon.Signal(SIGTERM);
  daemon.WaitForExit(kEndLimit);
}

}  // namespace
}  // namespace x11_test
