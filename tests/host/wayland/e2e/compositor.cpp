/*
 * Holds what the Sway, Weston and Mutter test servers share: choosing one by kind, running it as
 * an unprivileged user in a process group of its own, waiting for it, finding its socket and
 * ending it. The server's files and logs live in a runtime directory owned by the object. When the
 * tests run as root, both that directory and the server go to nobody, so the two changes have to
 * agree on the user. ReadPpm stands apart and turns a binary PPM image into a Screenshot.
 */
#include "tests/host/wayland/e2e/compositor.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "tests/host/wayland/e2e/mutter.h"
#include "tests/host/wayland/e2e/sway.h"
#include "tests/host/wayland/e2e/weston.h"
#include "tests/support/waiting.h"

namespace wayland_test {
namespace {
// The same id is spelled out in the setpriv arguments in Launch; change both together, or the
// server loses its own directory.
constexpr uid_t kNobody = 65534;
constexpr milliseconds kStartLimit{15'000};
}  // namespace

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::kSway:
      return "Sway";
    case Kind::kWeston:
      return "Weston";
    case Kind::kMutter:
      return "Mutter";
  }
  return "";
}

std::unique_ptr<Compositor> Compositor::Start(Kind kind, CompositorOptions options) {
  switch (kind) {
    case Kind::kSway:
      return std::make_unique<Sway>(options);
    case Kind::kWeston:
      return std::make_unique<Weston>(options);
    case Kind::kMutter:
      return std::make_unique<Mutter>(options);
  }
  return nullptr;
}

Compositor::Compositor(Kind kind) : kind_(kind) {
  if (geteuid() == 0 && chown(dir_.path().c_str(), kNobody, kNobody) != 0)
    throw std::runtime_error("cannot give the runtime directory to nobody");
}

Compositor::~Compositor() = default;

void Compositor::GiveToNobody(const std::string& path) const {
  if (geteuid() == 0 && chown(path.c_str(), kNobody, kNobody) != 0)
    throw std::runtime_error("cannot give " + path + " to nobody");
}

// Each wrapper goes in at the front, so as root the command reads setsid, setpriv with its
// options, then the server.
void Compositor::Launch(std::vector<std::string> argv, const std::vector<std::string>& environment,
                        const std::string& log) {
  // A change of user clears the parent-death signal: setpriv sets it again.
  if (geteuid() == 0)
    argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                               "--pdeathsig=KILL"});
  // setsid runs in place, as the spawned child leads no group: the server's
  // pid is the group's, and everything it starts can be ended with it.
  argv.insert(argv.begin(), "setsid");
  server_ = std::make_unique<ChildProcess>(argv, environment, Path(log));
}

void Compositor::WaitUntilUp(const std::function<bool()>& ready, const std::string& log) const {
  // On a timeout the exception carries the server's log, so the failing test shows why the start
  // went wrong.
  if (!test_support::Eventually(ready, kStartLimit))
    throw std::runtime_error(std::string(NameOf(kind_)) +
                             " did not start: " + test_support::FileText(Path(log)));
}

std::string Compositor::FindSocket(const std::string& prefix) const {
  std::error_code ignored;
  // With an error code the iterator does not throw on a directory it cannot open; the loop is then
  // empty and the result is the empty string.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path(), ignored)) {
    const std::string name = entry.path().filename();
    if (name.starts_with(prefix) && !name.ends_with(".lock") && entry.is_socket())
      return entry.path();
  }
  return "";
}

void Compositor::End() {
  // The negative pid addresses the whole group, and it has to be read before the reset below drops
  // the server.
  if (!server_) return;
  // Also what it started, which may have outlived it in its group.
  kill(-server_->pid(), SIGKILL);
  server_.reset();
}

std::vector<std::string> Compositor::ClientEnvironment(
    std::map<std::string, std::string> changes) const {
  // try_emplace leaves an entry that is already there, so a value the caller passes in wins over
  // these defaults.
  changes.try_emplace("WAYLAND_DISPLAY", socket_);
  changes.try_emplace("DISPLAY", "");
  changes.try_emplace("WAYLAND_SOCKET", "");
  return test_support::EnvironmentWith(changes);
}

// No value means that this compositor cannot tell, which is different from a count of 0.
std::optional<int> Compositor::WindowsMapped(const std::string&) const { return std::nullopt; }

bool Compositor::Give(const Input&) const { return false; }

bool Compositor::CloseWindows(const std::string&) const { return false; }

void Compositor::Kill() {
  // Only the server gets the signal, not its group, and server_ stays set so that End can still
  // deal with the rest.
  if (server_) server_->Signal(SIGKILL);
  if (server_) server_->WaitForExit(kStartLimit);
}

Screenshot ReadPpm(const std::string& ppm) {
  std::istringstream in(ppm);
  std::string magic;
  int width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more would eat
  // pixel bytes that happen to look like blanks, such as 0x20.
  in.get();
  if (magic != "P6" || width <= 0 || height <= 0 || max != 255) return {};
  Screenshot shot{width, height, {}};
  shot.rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int i = 0; i < width * height; ++i) {
    // Separate declarators run from left to right, so the bytes 0x12, 0x34, 0x56 become 0x123456.
    const int r = in.get(), g = in.get(), b = in.get();
    // Data that ends early gives an empty Screenshot, the same result as a bad header, and never a
    // partly filled one.
    if (!in) return {};
    shot.rgb.push_back(static_cast<std::uint32_t>((r << 16) | (g << 8) | b));
  }
  return shot;
}

}  // namespace wayland_test
