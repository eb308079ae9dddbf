// A private headless compositor for one test, of one of the kinds a user
// meets (sway, weston, GNOME's mutter): run as `nobody` (sway refuses root)
// in a 0700 runtime directory and home of its own, in a process group of its
// own that ends with it, whatever it started. What a test can do to each
// differs: each says what it cannot do by its answer.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/sprite_finder.h"

namespace wayland_test {

using test_support::ChildProcess;
using test_support::milliseconds;
using test_support::Screenshot;
using test_support::TempDir;

enum class Kind { kSway, kWeston, kMutter };
const char* NameOf(Kind kind);

struct CompositorOptions {
  int outputs = 1;
  int width = 640, height = 480;  // of each output, in pixels
  int scale = 1;
};

// A user's input, as a test gives it.
struct Input {
  enum Type { kKey, kClick, kMove, kWheel } type;
  std::string key = {};  // an X11 keysym name, for a key
  int button = 1;        // 1 left, 2 middle, 3 right, for a click
  int dx = 0, dy = 0;    // pixels, for a move; steps right and down, for the wheel
};

class Compositor {
 public:
  virtual ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  static std::unique_ptr<Compositor> Start(Kind kind, CompositorOptions options = {});

  Kind kind() const { return kind_; }
  // The compositor's socket, as an absolute path (a WAYLAND_DISPLAY).
  const std::string& socket() const { return socket_; }
  // The environment of a client of this compositor: WAYLAND_DISPLAY naming
  // it, no DISPLAY, and these changes.
  virtual std::vector<std::string> ClientEnvironment(
      std::map<std::string, std::string> changes = {}) const;

  // What the outputs show, in pixels, with the pointer drawn in where the
  // compositor draws it.
  virtual Screenshot Capture() const = 0;
  // How many windows with this app id the compositor has mapped so far,
  // where it tells.
  virtual std::optional<int> WindowsMapped(const std::string& app_id) const;
  // The input given as the user's, once the compositor has taken it; false
  // where a test cannot give it.
  virtual bool Give(const Input& input) const;
  // The compositor's own close of the windows with this app id (as the
  // user's window-close key would do); false where it has none.
  virtual bool CloseWindows(const std::string& app_id) const;
  // Ends the compositor at once, as a crash would.
  virtual void Kill();

 protected:
  explicit Compositor(Kind kind);
  // Starts `argv` as the server: as nobody when the test runs as root, in a
  // session and process group of its own, with `environment` and its
  // standard error in the runtime directory under `log`.
  void Launch(std::vector<std::string> argv, const std::vector<std::string>& environment,
              const std::string& log);
  // Until `ready` holds within the start limit; throws with the log otherwise.
  void WaitUntilUp(const std::function<bool()>& ready, const std::string& log) const;
  const std::string& dir() const { return dir_.path(); }
  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
  // Makes a file the test wrote in the runtime directory nobody's.
  void GiveToNobody(const std::string& path) const;
  // The first socket in the runtime directory whose name starts with `prefix`.
  std::string FindSocket(const std::string& prefix) const;
  // Ends the whole process group.
  void End();

  std::string socket_;
  std::unique_ptr<ChildProcess> server_;

 private:
  Kind kind_;
  TempDir dir_;  // the runtime directory and home, owned by nobody
};

// A binary P6 PPM, as grim writes it, in 0xRRGGBB; empty when it is none.
Screenshot ReadPpm(const std::string& ppm);

}  // namespace wayland_test
