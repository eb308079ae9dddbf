// sway: a virtual keyboard and pointer held for the whole run (wayvnc's, on
// a Unix socket nobody connects to: without them the seat has no keyboard
// and no pointer at all), swaymsg for its commands, grim reading the screen
// and a log of its window events. The saver's layer surfaces count as
// windows, their namespace as the app id.
#pragma once

#include "tests/host/wayland/e2e/compositor.h"

namespace wayland_test {

class Sway : public Compositor {
 public:
  explicit Sway(CompositorOptions options = {});
  ~Sway() override;

  // With SWAYSOCK for this sway too.
  std::vector<std::string> ClientEnvironment(
      std::map<std::string, std::string> changes = {}) const override;

  // swaymsg: a command's success, or a query's reply (JSON, empty on failure).
  bool Command(const std::string& command) const;
  std::string Query(const std::string& type) const;
  // grim, which captures physical pixels whatever the scale, with the
  // pointer drawn in when `with_pointer`.
  Screenshot Capture() const override { return Capture(false); }
  Screenshot Capture(bool with_pointer) const;
  std::optional<int> WindowsMapped(const std::string& app_id) const override {
    return WindowEvents("new", app_id);
  }
  int WindowsClosed(const std::string& app_id) const { return WindowEvents("close", app_id); }
  bool Give(const Input& input) const override;
  // sway's kill sends xdg_toplevel.close.
  bool CloseWindows(const std::string& app_id) const override {
    return Command("[app_id=\"^" + app_id + "$\"] kill");
  }

 private:
  int WindowEvents(const std::string& change, const std::string& app_id) const;

  std::string ipc_socket_;
  std::unique_ptr<ChildProcess> window_events_;
  std::unique_ptr<ChildProcess> input_holder_;
};

}  // namespace wayland_test
