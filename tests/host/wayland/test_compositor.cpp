/*
 * A small Wayland compositor on a thread of its own, for tests that run the client in the same
 * process. Callers never touch its state directly while it runs: they hand a step to Run, which
 * queues it, wakes the event loop and waits until the step is done. Client requests all come
 * through Dispatch to Request, which records surfaces and toplevels and answers a toplevel's first
 * commit with its configure. Nothing is drawn, and requests it does not know are accepted without
 * an answer.
 */
#include "tests/host/wayland/test_compositor.h"

#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "xdg-shell-client-protocol.h"

namespace wayland_test {
namespace {
// Event opcodes, in the order the protocols list the events.
constexpr std::uint32_t kOutputGeometry = 0, kOutputMode = 1, kOutputDone = 2, kOutputScale = 3;
constexpr std::uint32_t kSurfaceEnter = 0;
constexpr std::uint32_t kXdgSurfaceConfigure = 0, kToplevelConfigure = 0;
}  // namespace

TestCompositor::TestCompositor(int outputs, int width, int height)
    : width_(width),
      height_(height),
      display_(wl_display_create()),
      wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (display_ == nullptr || !wake_) throw std::runtime_error("no test compositor");
  // Each Global is held by pointer, so the address given to libwayland as Bind's data stays good
  // while the vector grows. An output of -1 marks a global that is no output.
  const auto offer = [&](const wl_interface& interface, int version, int output) {
    globals_.push_back(std::make_unique<Global>(Global{this, &interface, version, output}));
    globals_.back()->global =
        wl_global_create(display_, &interface, version, globals_.back().get(), Bind);
    return globals_.back().get();
  };
  offer(wl_compositor_interface, 4, -1);
  offer(wl_subcompositor_interface, 1, -1);
  offer(wl_shm_interface, 1, -1);
  offer(xdg_wm_base_interface, 5, -1);
  for (int i = 0; i < outputs; ++i) outputs_.push_back(offer(wl_output_interface, 3, i));
  work_source_ = wl_event_loop_add_fd(wl_display_get_event_loop(display_), wake_.get(),
                                      WL_EVENT_READABLE, OnWork, this);
  thread_ = std::thread([this] {
    wl_event_loop* loop = wl_display_get_event_loop(display_);
    // The dispatch blocks without a time limit and stop_ is read only between dispatches, so
    // whoever sets it must also wake the loop. The flush sends the events that the dispatch
    // posted.
    while (!stop_) {
      wl_event_loop_dispatch(loop, -1);
      wl_display_flush_clients(display_);
    }
  });
}

// Stopping goes through Run because that wakes the loop. Only after the join may this thread touch
// the display; the clients go first, while the maps that Destroyed erases from still exist.
TestCompositor::~TestCompositor() {
  Run([this] { stop_ = true; });
  thread_.join();
  wl_event_source_remove(work_source_);
  wl_display_destroy_clients(display_);
  wl_display_destroy(display_);
}

host::wayland::DisplayPtr TestCompositor::Connect() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw std::runtime_error("no socket pair");
  // The client is made on the loop's thread, as libwayland's server side is not to be used from
  // two threads at once.
  Run([&] { wl_client_create(display_, ends[0]); });
  return host::wayland::DisplayPtr(wl_display_connect_to_fd(ends[1]));
}

void TestCompositor::RemoveOutput(int index) {
  Run([&] {
    // The slot is set to null, not erased, so later indices keep their meaning: with 1 of three
    // outputs gone, 2 is still the third. An index can thus be removed only once.
    wl_global_destroy(std::exchange(outputs_.at(static_cast<std::size_t>(index))->global, nullptr));
    outputs_[static_cast<std::size_t>(index)] = nullptr;
  });
}

// In the order the toplevels were made, with -1 for one that has had no configure yet.
std::vector<int> TestCompositor::Toplevels() {
  std::vector<int> where;
  Run([&] {
    for (wl_resource* toplevel : toplevel_order_) {
      const Toplevel& t = toplevels_.at(toplevel);
      where.push_back(t.configured ? t.output : -1);
    }
  });
  return where;
}

void TestCompositor::Bind(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  auto* global = static_cast<Global*>(data);
  TestCompositor* self = global->self;
  wl_resource* resource = self->Made(client, global->interface, static_cast<int>(version), id);
  if (global->output < 0) return;
  // Lets set_fullscreen, which names a wl_output resource, be turned back into an output's index.
  self->output_resources_[resource] = global->output;
  wl_resource_post_event(resource, kOutputGeometry, 0, 0, 0, 0, 0, "test", "test", 0);
  wl_resource_post_event(resource, kOutputMode, WL_OUTPUT_MODE_CURRENT, self->width_, self->height_,
                         60000);
  wl_resource_post_event(resource, kOutputScale, 1);
  // Done closes the batch, so it follows the geometry, mode and scale it applies to.
  wl_resource_post_event(resource, kOutputDone);
}

wl_resource* TestCompositor::Made(wl_client* client, const wl_interface* interface, int version,
                                  std::uint32_t id) {
  wl_resource* resource = wl_resource_create(client, interface, version, id);
  wl_resource_set_dispatcher(resource, Dispatch, nullptr, this, Destroyed);
  return resource;
}

int TestCompositor::Dispatch(const void*, void* target, std::uint32_t, const wl_message* message,
                             wl_argument* args) {
  // A resource begins with its object.
  auto* resource = static_cast<wl_resource*>(target);
  auto* self = static_cast<TestCompositor*>(wl_resource_get_user_data(resource));
  int arg = 0;
  // Digits (a since-version) and '?' (nullable) in a signature take up no argument, so they are
  // skipped without moving `arg`: in "?o" the object is argument 0.
  for (const char* type = message->signature; *type != '\0'; ++type) {
    if (*type == '?' || (*type >= '0' && *type <= '9')) continue;
    if (*type == 'n') {
      // The new id is replaced by the resource made for it, so Request reads new and existing
      // objects alike: for get_xdg_surface, "no", argument 0 is the new xdg_surface and 1 its
      // wl_surface.
      args[arg].o = reinterpret_cast<wl_object*>(
          self->Made(wl_resource_get_client(resource), message->types[arg],
                     wl_resource_get_version(resource), args[arg].n));
    } else if (*type == 'h') {
      // A received descriptor belongs to this process and nothing here reads it; left open, it
      // would leak with each pool.
      close(args[arg].h);
    }
    ++arg;
  }
  self->Request(resource, *message, args);
  return 0;
}

void TestCompositor::Request(wl_resource* resource, const wl_message& message, wl_argument* args) {
  const std::string_view interface = wl_resource_get_class(resource);
  const std::string_view name = message.name;
  const auto object = [&](int i) { return reinterpret_cast<wl_resource*>(args[i].o); };
  if (interface == "xdg_wm_base" && name == "get_xdg_surface") {
    xdg_surfaces_[object(0)] = object(1);
  } else if (interface == "xdg_surface" && name == "get_toplevel") {
    toplevels_[object(0)] = {xdg_surfaces_.at(resource), resource};
    toplevel_order_.push_back(object(0));
  } else if (interface == "xdg_toplevel" && name == "set_fullscreen") {
    // A null output leaves the choice to Configure.
    if (object(0) != nullptr) toplevels_.at(resource).output = output_resources_.at(object(0));
  } else if (interface == "wl_surface" && name == "commit") {
    for (auto& [role, toplevel] : toplevels_) {
      // Only the first commit is answered; `configured` keeps later ones, made with each new
      // picture, from bringing another configure.
      if (toplevel.surface == resource && !toplevel.configured) Configure(role, toplevel);
    }
  } else if (name == "destroy" || name == "release") {
    wl_resource_destroy(resource);
  }
}

void TestCompositor::Configure(wl_resource* role, Toplevel& toplevel) {
  if (toplevel.output < 0) {
    // Without an output asked for, the first one still there is taken: with 0 removed, that is 1.
    const auto first = std::ranges::find_if(outputs_, [](Global* g) { return g != nullptr; });
    toplevel.output = first == outputs_.end() ? 0 : (*first)->output;
  }
  toplevel.configured = true;
  wl_client* client = wl_resource_get_client(toplevel.surface);
  for (const auto& [output, index] : output_resources_) {
    // An event can only name objects of the client it goes to, so other clients' bindings of this
    // output are passed over.
    if (index == toplevel.output && wl_resource_get_client(output) == client)
      wl_resource_post_event(toplevel.surface, kSurfaceEnter, output);
  }
  wl_array states;
  wl_array_init(&states);
  *static_cast<std::uint32_t*>(wl_array_add(&states, sizeof(std::uint32_t))) =
      XDG_TOPLEVEL_STATE_FULLSCREEN;
  wl_resource_post_event(role, kToplevelConfigure, width_, height_, &states);
  wl_array_release(&states);
  // Sent last: xdg_surface.configure ends the sequence, and its serial is what the client acks.
  wl_resource_post_event(toplevel.xdg_surface, kXdgSurfaceConfigure, ++serial_);
}

// Runs for every resource, whether destroyed by request or with its client; erasing a key that a
// map lacks does nothing.
void TestCompositor::Destroyed(wl_resource* resource) {
  auto* self = static_cast<TestCompositor*>(wl_resource_get_user_data(resource));
  self->output_resources_.erase(resource);
  self->xdg_surfaces_.erase(resource);
  if (self->toplevels_.erase(resource) > 0) std::erase(self->toplevel_order_, resource);
}

// The step may capture the caller's locals by reference, since this returns only after it has run.
// Called from the compositor's own thread it would wait forever.
void TestCompositor::Run(std::function<void()> work) {
  std::promise<void> done;
  const std::future<void> finished = done.get_future();
  {
    const std::lock_guard lock(work_lock_);
    work_.push_back([&] {
      work();
      done.set_value();
    });
  }
  const std::uint64_t one = 1;
  if (write(wake_.get(), &one, sizeof one) != sizeof one) throw std::runtime_error("no wakeup");
  finished.wait();
}

int TestCompositor::OnWork(int fd, std::uint32_t, void* data) {
  auto* self = static_cast<TestCompositor*>(data);
  std::uint64_t count = 0;
  // The read also resets the counter. Several writes may have merged into one wakeup, so the whole
  // queue is taken.
  if (read(fd, &count, sizeof count) < 0) return 0;
  std::vector<std::function<void()>> work;
  {
    const std::lock_guard lock(self->work_lock_);
    // Swapped out so that the steps run without the lock.
    work.swap(self->work_);
  }
  for (const auto& step : work) step();
  return 0;
}

}  // namespace wayland_test
