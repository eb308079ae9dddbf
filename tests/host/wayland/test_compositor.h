// A compositor in the test's own process, made with libwayland-server, for
// what no headless compositor here can do (sway 1.7 cannot unplug an
// output): it offers wl_compositor, wl_subcompositor, wl_shm, xdg_wm_base and
// a few outputs, accepts every request, makes each toplevel fullscreen on
// the output it asked for (the first one left when it asked for none) at its
// first commit, and tells which toplevels stand where. It runs on a thread
// of its own; everything of it is touched only there.
#pragma once

#include <wayland-server-core.h>

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/posix/unique_fd.h"
#include "host/wayland/connection.h"

namespace wayland_test {

class TestCompositor {
 public:
  // `outputs` outputs of `width` by `height` pixels, at scale 1.
  TestCompositor(int outputs, int width, int height);
  ~TestCompositor();
  TestCompositor(const TestCompositor&) = delete;
  TestCompositor& operator=(const TestCompositor&) = delete;

  // A client's connection to it.
  host::wayland::DisplayPtr Connect();
  // Takes output `index`'s global away, as an unplug does.
  void RemoveOutput(int index);
  // The output each toplevel that stands now is fullscreen on, in the order
  // they were made; -1 for one not yet configured.
  std::vector<int> Toplevels();

 private:
  struct Global {
    TestCompositor* self;
    const wl_interface* interface;
    int version;
    int output = -1;  // its index, for an output
    wl_global* global = nullptr;
  };
  struct Toplevel {
    wl_resource* surface;
    wl_resource* xdg_surface;
    int output = -1;  // asked for; -1: the compositor picks
    bool configured = false;
  };

  static void Bind(wl_client* client, void* data, std::uint32_t version, std::uint32_t id);
  static int Dispatch(const void* implementation, void* target, std::uint32_t opcode,
                      const wl_message* message, wl_argument* args);
  static void Destroyed(wl_resource* resource);
  wl_resource* Made(wl_client* client, const wl_interface* interface, int version,
                    std::uint32_t id);
  void Request(wl_resource* resource, const wl_message& message, wl_argument* args);
  // Fullscreen on its output: entered there, and configured to its size.
  void Configure(wl_resource* role, Toplevel& toplevel);
  // Runs `work` on the compositor's thread and waits for it.
  void Run(std::function<void()> work);
  static int OnWork(int fd, std::uint32_t mask, void* data);

  int width_, height_;
  wl_display* display_;
  std::vector<std::unique_ptr<Global>> globals_;
  std::vector<Global*> outputs_;                       // by index; null once removed
  std::map<wl_resource*, int> output_resources_;       // a bound output's index
  std::map<wl_resource*, wl_resource*> xdg_surfaces_;  // xdg_surface: its wl_surface
  std::map<wl_resource*, Toplevel> toplevels_;         // by xdg_toplevel
  std::vector<wl_resource*> toplevel_order_;
  std::uint32_t serial_ = 0;
  bool stop_ = false;
  std::mutex work_lock_;
  std::vector<std::function<void()>> work_;
  host::posix::UniqueFd wake_;
  wl_event_source* work_source_ = nullptr;
  std::thread thread_;
};

}  // namespace wayland_test
