#include "tests/host/wayland/e2e/mutter.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/waiting.h"

namespace wayland_test {
namespace {

constexpr const char* kRemote = "remote";  // mutter_remote.py's socket

// A bus of the compositor's own, listening in its runtime directory rather
// than in /tmp, which a killed bus would litter.
std::string BusConfig(const std::string& dir) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:dir=" +
         dir +
         "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <standard_session_servicedirs/>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

// linux/input.h's codes of the left, middle and right buttons.
int ButtonCode(int button) {
  switch (button) {
    case 2:
      return 0x112;
    case 3:
      return 0x111;
    default:
      return 0x110;
  }
}

}  // namespace

Mutter::Mutter(CompositorOptions options) : Compositor(Kind::kMutter) {
  std::filesystem::create_directories(Path(".config/glib-2.0/settings"));
  std::ofstream(Path(".config/glib-2.0/settings/keyfile"))
      << "[org/gnome/desktop/wm/keybindings]\nclose=['F4']\n";
  std::ofstream(Path("bus.conf")) << BusConfig(dir());
  // The bus, too, ends with the session that started it.
  std::ofstream(Path("bus-daemon"))
      << "#!/bin/sh\nexec setpriv --pdeathsig=KILL dbus-daemon \"$@\"\n";
  std::filesystem::permissions(Path("bus-daemon"), std::filesystem::perms::owner_all);
  std::filesystem::copy_file(FLITTERPANE_MUTTER_REMOTE, Path("mutter_remote.py"));
  for (const char* path :
       {".config", ".config/glib-2.0", ".config/glib-2.0/settings",
        ".config/glib-2.0/settings/keyfile", "bus.conf", "bus-daemon", "mutter_remote.py"})
    GiveToNobody(Path(path));

  std::string monitors;
  for (int i = 0; i < options.outputs; ++i)
    monitors += " --virtual-monitor " + std::to_string(options.width) + "x" +
                std::to_string(options.height);
  // Each with the parent-death signal, so that all end with the session
  // (which ends with the test) even where no one reaps what it leaves.
  const std::string session =
      // WirePlumber, which links the screen cast to its reader, gives up on
      // a PipeWire not there yet.
      "die='setpriv --pdeathsig=KILL'; $die pipewire & "
      "until [ -S pipewire-0 ]; do sleep 0.02; done; $die wireplumber & "
      "$die mutter --wayland --headless --no-x11 --wayland-display=wayland-test" +
      monitors + " & echo $! > mutter.pid; exec $die /usr/bin/python3 mutter_remote.py " + kRemote +
      " " + std::to_string(options.outputs);
  Launch({"sh", "-c",
          "cd \"$0\" && exec dbus-run-session --config-file=bus.conf --dbus-daemon=./bus-daemon "
          "-- sh -c \"$1\"",
          dir(), session},
         {"PATH=/usr/local/bin:/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir(), "HOME=" + dir(),
          "GSETTINGS_BACKEND=keyfile", "NO_AT_BRIDGE=1"},
         "mutter.log");
  // The remote's socket comes with the screen cast's first frame.
  WaitUntilUp(
      [&] {
        socket_ = FindSocket("wayland-test");
        return !socket_.empty() && !FindSocket(kRemote).empty();
      },
      "mutter.log");
}

std::string Mutter::Ask(const std::string& request) const {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = Path(kRemote);
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  std::string reply;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      write(fd, (request + "\n").data(), request.size() + 1) ==
          static_cast<ssize_t>(request.size() + 1)) {
    char chunk[65536];
    ssize_t got = 0;
    while ((got = read(fd, chunk, sizeof chunk)) > 0)
      reply.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return reply;
}

Screenshot Mutter::Capture() const { return ReadPpm(Ask("capture")); }

bool Mutter::Give(const Input& input) const {
  std::ostringstream request;
  switch (input.type) {
    case Input::kKey: {
      const xkb_keysym_t keysym = xkb_keysym_from_name(input.key.c_str(), XKB_KEYSYM_NO_FLAGS);
      if (keysym == XKB_KEY_NoSymbol) return false;
      request << "key " << std::hex << keysym;
      break;
    }
    case Input::kClick:
      request << "button " << ButtonCode(input.button);
      break;
    case Input::kMove:
      request << "move " << input.dx << " " << input.dy;
      break;
    case Input::kWheel:
      request << "wheel " << input.dx << " " << input.dy;
      break;
  }
  return Ask(request.str()) == "ok\n";
}

bool Mutter::CloseWindows(const std::string&) const { return Give({Input::kKey, "F4"}); }

void Mutter::Kill() {
  std::istringstream text(test_support::FileText(Path("mutter.pid")));
  pid_t pid = 0;
  if (!(text >> pid) || pid <= 0) return;
  kill(pid, SIGKILL);
  // Gone once it is a zombie (nothing in its session reaps it) or reaped.
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  test_support::Eventually(
      [&] {
        const std::string text = test_support::FileText(stat);
        const std::size_t state = text.rfind(") ");
        return state == std::string::npos || text.compare(state + 2, 1, "Z") == 0;
      },
      milliseconds(5000));
}

}  // namespace wayland_test
