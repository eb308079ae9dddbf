#include "tests/host/wayland/e2e/sway.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/waiting.h"

namespace wayland_test {
namespace {
using test_support::Eventually;
using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;
constexpr milliseconds kStartLimit{10'000};

// The first entry of `dir` whose name starts with `prefix` and does not end
// in ".lock".
std::string FindSocket(const std::string& dir, const std::string& prefix) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
    const std::string name = entry.path().filename();
    if (name.starts_with(prefix) && !name.ends_with(".lock") && entry.is_socket())
      return entry.path();
  }
  return "";
}

// A binary P6 PPM, as grim writes it, in 0xRRGGBB.
Screenshot ReadPpm(const std::string& ppm) {
  std::istringstream in(ppm);
  std::string magic;
  int width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  in.get();
  if (magic != "P6" || width <= 0 || height <= 0 || max != 255) return {};
  Screenshot shot{width, height, {}};
  shot.rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int i = 0; i < width * height; ++i) {
    const int r = in.get(), g = in.get(), b = in.get();
    if (!in) return {};
    shot.rgb.push_back(static_cast<std::uint32_t>((r << 16) | (g << 8) | b));
  }
  return shot;
}
}  // namespace

Sway::Sway(SwayOptions options) {
  const std::string config = dir_.path() + "/config";
  std::ofstream(config) << "xwayland disable\n"
                        << "default_border none\n"
                        << "output * mode " << options.width << "x" << options.height << "\n"
                        << "output * scale " << options.scale << "\n";
  std::vector<std::string> argv{"sway", "-c", config};
  if (geteuid() == 0) {
    if (chown(dir_.path().c_str(), kNobody, kNobody) != 0 ||
        chown(config.c_str(), kNobody, kNobody) != 0)
      throw std::runtime_error("cannot give the runtime directory to nobody");
    // A change of user clears the parent-death signal: setpriv sets it again.
    argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                               "--pdeathsig=KILL"});
  }
  const std::vector<std::string> environment{
      "PATH=/usr/local/bin:/usr/bin:/bin",
      "XDG_RUNTIME_DIR=" + dir_.path(),
      "HOME=" + dir_.path(),
      "WLR_BACKENDS=headless",
      "WLR_RENDERER=pixman",
      "WLR_LIBINPUT_NO_DEVICES=1",
      "WLR_HEADLESS_OUTPUTS=" + std::to_string(options.outputs),
  };
  sway_ = std::make_unique<ChildProcess>(argv, environment, dir_.path() + "/sway.log");
  const bool up = Eventually(
      [&] {
        socket_ = FindSocket(dir_.path(), "wayland-");
        ipc_socket_ = FindSocket(dir_.path(), "sway-ipc.");
        return !socket_.empty() && !ipc_socket_.empty() && !Query("get_outputs").empty();
      },
      kStartLimit);
  if (!up)
    throw std::runtime_error("sway did not start: " +
                             test_support::FileText(dir_.path() + "/sway.log"));

  const std::string events = dir_.path() + "/window-events";
  window_events_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"sh", "-c",
                               "exec swaymsg -r -m -t subscribe '[\"window\"]' > " + events},
      ClientEnvironment());
  input_holder_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"wayvnc", "--unix-socket", dir_.path() + "/vnc"},
      ClientEnvironment({{"HOME", dir_.path()}}));
  const bool ready = Eventually(
      [&] {
        return std::filesystem::exists(events) &&
               Query("get_seats").find("\"capabilities\": 3") != std::string::npos;
      },
      kStartLimit);
  if (!ready) throw std::runtime_error("no virtual keyboard and pointer on sway's seat");
}

Sway::~Sway() {
  input_holder_.reset();
  window_events_.reset();
  sway_.reset();
}

std::vector<std::string> Sway::ClientEnvironment(std::map<std::string, std::string> changes) const {
  changes.try_emplace("WAYLAND_DISPLAY", socket_);
  changes.try_emplace("SWAYSOCK", ipc_socket_);
  changes.try_emplace("DISPLAY", "");
  changes.try_emplace("WAYLAND_SOCKET", "");
  return test_support::EnvironmentWith(changes);
}

bool Sway::Command(const std::string& command) const {
  return test_support::RunTool({"swaymsg", "-q", command}, ClientEnvironment()) == 0;
}

std::string Sway::Query(const std::string& type) const {
  if (ipc_socket_.empty()) return "";
  return test_support::ToolOutput({"swaymsg", "-r", "-t", type}, ClientEnvironment());
}

Screenshot Sway::Capture(bool with_pointer) const {
  std::vector<std::string> argv{"grim", "-t", "ppm"};
  if (with_pointer) argv.push_back("-c");
  argv.push_back("-");
  return ReadPpm(test_support::ToolOutput(argv, ClientEnvironment()));
}

int Sway::WindowEvents(const std::string& change, const std::string& app_id) const {
  std::istringstream events(test_support::FileText(dir_.path() + "/window-events"));
  int count = 0;
  for (std::string line; std::getline(events, line);) {
    if (line.find("\"change\": \"" + change + "\"") != std::string::npos &&
        line.find("\"app_id\": \"" + app_id + "\"") != std::string::npos)
      ++count;
  }
  return count;
}

void Sway::Kill() {
  if (sway_) sway_->Signal(SIGKILL);
  if (sway_) sway_->WaitForExit(kStartLimit);
}

}  // namespace wayland_test
