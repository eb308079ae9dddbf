/*
 * Runs a headless sway and drives it through command-line tools: swaymsg for commands and queries,
 * grim for pictures, wtype for keys. The constructor writes a config, launches sway and waits for
 * its sockets, since the two helpers started next, an event subscription and wayvnc, connect
 * through them. WindowEvents later counts from the subscription's file and from sway's log.
 */
#include "tests/host/wayland/e2e/sway.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/waiting.h"

namespace wayland_test {

Sway::Sway(CompositorOptions options) : Compositor(Kind::kSway) {
  const std::string config = Path("config");
  std::ofstream(config) << "xwayland disable\n"
                        << "default_border none\n"
                        << "output * mode " << options.width << "x" << options.height << "\n"
                        << "output * scale " << options.scale << "\n";
  GiveToNobody(config);
  // -d: sway tells of layer surfaces only in its debug log.
  Launch({"sway", "-d", "-c", config},
         {
             "PATH=/usr/local/bin:/usr/bin:/bin",
             "XDG_RUNTIME_DIR=" + dir(),
             "HOME=" + dir(),
             "WLR_BACKENDS=headless",
             "WLR_RENDERER=pixman",
             "WLR_LIBINPUT_NO_DEVICES=1",
             "WLR_HEADLESS_OUTPUTS=" + std::to_string(options.outputs),
         },
         "sway.log");
  // Each try looks for the sockets afresh. ipc_socket_ has to be set before Query, whose answer
  // shows that sway is serving requests and not merely that its socket exists.
  WaitUntilUp(
      [&] {
        socket_ = FindSocket("wayland-");
        ipc_socket_ = FindSocket("sway-ipc.");
        return !socket_.empty() && !ipc_socket_.empty() && !Query("get_outputs").empty();
      },
      "sway.log");

  const std::string events = Path("window-events");
  // With exec, swaymsg takes the shell's place, so the process held here is the subscription
  // itself.
  window_events_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"sh", "-c",
                               "exec swaymsg -r -m -t subscribe '[\"window\"]' > " + events},
      ClientEnvironment());
  input_holder_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"wayvnc", "--unix-socket", Path("vnc")},
      ClientEnvironment({{"HOME", dir()}}));
  // Capabilities are wl_seat's bits, pointer 1 and keyboard 2: 3 means that the seat has both, so
  // a test can give input from the start.
  WaitUntilUp(
      [&] {
        return std::filesystem::exists(events) &&
               Query("get_seats").find("\"capabilities\": 3") != std::string::npos;
      },
      "sway.log");
}

Sway::~Sway() {
  // Both helpers are clients of this sway, so they are dropped before it is ended.
  input_holder_.reset();
  window_events_.reset();
  End();
}

std::vector<std::string> Sway::ClientEnvironment(std::map<std::string, std::string> changes) const {
  changes.try_emplace("SWAYSOCK", ipc_socket_);
  return Compositor::ClientEnvironment(changes);
}

bool Sway::Command(const std::string& command) const {
  return test_support::RunTool({"swaymsg", "-q", command}, ClientEnvironment()) == 0;
}

std::string Sway::Query(const std::string& type) const {
  // The startup wait takes this empty answer as "not up yet".
  if (ipc_socket_.empty()) return "";
  return test_support::ToolOutput({"swaymsg", "-r", "-t", type}, ClientEnvironment());
}

Screenshot Sway::Capture(bool with_pointer) const {
  std::vector<std::string> argv{"grim", "-t", "ppm"};
  if (with_pointer) argv.push_back("-c");
  // The last "-" sends the picture to standard output, from where ReadPpm gets it.
  argv.push_back("-");
  return ReadPpm(test_support::ToolOutput(argv, ClientEnvironment()));
}

bool Sway::Give(const Input& input) const {
  switch (input.type) {
    case Input::kKey:
      // On a virtual keyboard of its own (wtype).
      return test_support::RunTool({"wtype", "-k", input.key}, ClientEnvironment()) == 0;
    case Input::kClick: {
      const std::string button = "button" + std::to_string(input.button);
      return Command("seat seat0 cursor press " + button) &&
             Command("seat seat0 cursor release " + button);
    }
    case Input::kMove:
      return Command("seat seat0 cursor move " + std::to_string(input.dx) + " " +
                     std::to_string(input.dy));
    // dy is looked at first, so dx counts only when dy is 0: dy -1 gives button 4 even with dx 1,
    // while dx -1 alone gives 6.
    case Input::kWheel: {
      // sway turns buttons 4 to 7 (up, down, left, right) into the wheel's
      // axis events.
      const int button = input.dy < 0 ? 4 : input.dy > 0 ? 5 : input.dx < 0 ? 6 : 7;
      return Give({Input::kClick, "", button});
    }
  }
  return false;
}

// Adds up both kinds of surface: layer surfaces from sway's log, windows from the subscription,
// where one line must hold both the change and the app id. Two layer surfaces and one window
// opened make 3 for "new". Any other change counts destroyed layer surfaces. The space after the
// app id in the "new" text keeps a longer name with the same beginning from matching.
int Sway::WindowEvents(const std::string& change, const std::string& app_id) const {
  std::istringstream events(test_support::FileText(Path("window-events")));
  // Layer surfaces, whose namespace stands for the app id: "new layer
  // surface: namespace flitterpane layer 3 ..." and "Layer surface destroyed
  // (flitterpane)".
  const std::string layer_line = change == "new" ? "new layer surface: namespace " + app_id + " "
                                                 : "Layer surface destroyed (" + app_id + ")";
  int count = 0;
  const std::string log = test_support::FileText(Path("sway.log"));
  for (auto at = log.find(layer_line); at != std::string::npos; at = log.find(layer_line, at + 1))
    ++count;
  for (std::string line; std::getline(events, line);) {
    if (line.find("\"change\": \"" + change + "\"") != std::string::npos &&
        line.find("\"app_id\": \"" + app_id + "\"") != std::string::npos)
      ++count;
  }
  return count;
}

}  // namespace wayland_test
