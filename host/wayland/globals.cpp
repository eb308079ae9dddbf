/*
 * Binds the compositor's globals as the registry announces them and keeps the list of outputs
 * current. The constructor's round trip runs OnGlobal for what is on offer, and only then can it
 * tell whether a required global is missing. Output events collect in pending fields until OnDone
 * takes them over together and raises the shared change flag. Outputs that come or go later pass
 * through the same registry listener, whenever the connection is dispatched.
 */
#include "host/wayland/globals.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "host/form_host.h"

namespace host::wayland {
namespace {
// The oldest versions the saver works with, and the newest it knows.
constexpr std::uint32_t kCompositorVersion = 4;  // damage_buffer
constexpr std::uint32_t kWmBaseVersion = 5;      // wm_capabilities
constexpr std::uint32_t kSeatVersion = 7;        // keymaps mapped private
constexpr std::uint32_t kOutputMinVersion = 2;   // scale and done
constexpr std::uint32_t kOutputVersion = 4;
constexpr std::uint32_t kLayerShellVersion = 4;  // as sway 1.7 offers it

template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
        std::uint32_t offered, std::uint32_t wanted) {
  // The lower of the two versions: asking for more than is offered is a protocol error, and more
  // than wanted could bring events the listeners have no entry for. An offer of 6 with 4 wanted
  // binds 4; an offer of 3 binds 3.
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

// A compositor may treat a client that leaves its pings unanswered as hung.
void OnPing(void*, xdg_wm_base* wm_base, std::uint32_t serial) {
  xdg_wm_base_pong(wm_base, serial);
}
constexpr xdg_wm_base_listener kWmBaseListener{OnPing};

void OnGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, const char*, const char*, std::int32_t) {}
void OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t) {
  // An output may list modes it is not using; those must not overwrite the size.
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  auto* output = static_cast<Output*>(data);
  output->pending_width = width;
  output->pending_height = height;
}
// Makes the events since the last done take effect as one, so a reader never sees a new scale with
// an old mode. The first done counts as a change even if the values equal the defaults. After that
// a repeat of the same values raises nothing, while going from scale 1 to 2 does.
void OnDone(void* data, wl_output*) {
  auto* output = static_cast<Output*>(data);
  if (!output->done || output->scale != output->pending_scale ||
      output->width != output->pending_width || output->height != output->pending_height)
    *output->changed = true;
  output->scale = output->pending_scale;
  output->width = output->pending_width;
  output->height = output->pending_height;
  output->done = true;
}
// Held at 1 or more, so that a size multiplied by the scale cannot become zero or negative.
void OnScale(void* data, wl_output*, std::int32_t factor) {
  static_cast<Output*>(data)->pending_scale = std::max(1, factor);
}
// Empty, but needed: libwayland aborts on an event whose listener entry is null, and version 4
// outputs send both of these.
void OnName(void*, wl_output*, const char*) {}
void OnDescription(void*, wl_output*, const char*) {}
constexpr wl_output_listener kOutputListener{OnGeometry, OnMode, OnDone,
                                             OnScale,    OnName, OnDescription};
}  // namespace

Globals::Globals(Connection& connection) : registry_(wl_display_get_registry(connection.get())) {
  static constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};
  wl_registry_add_listener(registry_.get(), &kRegistryListener, this);
  // The listener must be in place before this, as the globals are announced during the round trip.
  connection.Roundtrip();
  // Names just the first one missing. A wl_compositor older than version 4 counts as missing,
  // because OnGlobal passes it over.
  const char* missing = !compositor_      ? "wl_compositor (version 4)"
                        : !subcompositor_ ? "wl_subcompositor"
                        : !shm_           ? "wl_shm"
                        : !wm_base_       ? "xdg_wm_base (xdg-shell)"
                                          : nullptr;
  if (missing != nullptr)
    RunTimeError(std::string("the Wayland compositor does not offer ") + missing);
}

// Compares pointers without using the proxy, so it can be asked about an output that has since
// been removed; null is then the answer, and Covers drops its cover on that.
const Output* Globals::Find(const wl_output* output) const {
  for (const auto& known : outputs_) {
    if (known->output.get() == output) return known.get();
  }
  return nullptr;
}

void Globals::OnGlobal(void* data, wl_registry* registry, std::uint32_t name,
                       const char* interface_name, std::uint32_t version) {
  auto* self = static_cast<Globals*>(data);
  const std::string_view interface(interface_name);
  if (interface == wl_compositor_interface.name && version >= kCompositorVersion) {
    self->compositor_.reset(
        Bind<wl_compositor>(registry, name, wl_compositor_interface, version, kCompositorVersion));
  } else if (interface == wl_subcompositor_interface.name) {
    self->subcompositor_.reset(
        Bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, version, 1));
  } else if (interface == wl_shm_interface.name) {
    self->shm_.reset(Bind<wl_shm>(registry, name, wl_shm_interface, version, 1));
  } else if (interface == xdg_wm_base_interface.name) {
    self->wm_base_.reset(
        Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, kWmBaseVersion));
    // Added at once, before a ping can be dispatched.
    xdg_wm_base_add_listener(self->wm_base_.get(), &kWmBaseListener, nullptr);
  } else if (interface == wl_seat_interface.name && !self->seat_) {
    // The first seat: a saver has one user.
    self->seat_version_ = std::min(version, kSeatVersion);
    // Bind takes the same minimum, so seat_version_ is the version the seat really has.
    self->seat_.reset(Bind<wl_seat>(registry, name, wl_seat_interface, version, kSeatVersion));
  } else if (interface == wl_output_interface.name && version >= kOutputMinVersion) {
    self->AddOutput(registry, name, version);
  } else if (interface == wp_viewporter_interface.name) {
    self->viewporter_.reset(
        Bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1));
  } else if (interface == wp_fractional_scale_manager_v1_interface.name) {
    self->fractional_scale_.reset(Bind<wp_fractional_scale_manager_v1>(
        registry, name, wp_fractional_scale_manager_v1_interface, version, 1));
  } else if (interface == wp_single_pixel_buffer_manager_v1_interface.name) {
    self->single_pixel_.reset(Bind<wp_single_pixel_buffer_manager_v1>(
        registry, name, wp_single_pixel_buffer_manager_v1_interface, version, 1));
  } else if (interface == zwlr_layer_shell_v1_interface.name) {
    self->layer_shell_.reset(Bind<zwlr_layer_shell_v1>(
        registry, name, zwlr_layer_shell_v1_interface, version, kLayerShellVersion));
  }
}

// The listener keeps a raw pointer to the Output. Each one is therefore allocated on its own, and
// stays where it is when outputs_ grows or loses another entry.
void Globals::AddOutput(wl_registry* registry, std::uint32_t name, std::uint32_t version) {
  auto output = std::make_unique<Output>();
  // A removal is announced by this number alone, not by the proxy.
  output->global_name = name;
  // Points into this Globals, which cannot be copied, so the address holds as long as the outputs
  // do.
  output->changed = &outputs_changed_;
  output->output.reset(
      Bind<wl_output>(registry, name, wl_output_interface, version, kOutputVersion));
  wl_output_add_listener(output->output.get(), &kOutputListener, output.get());
  outputs_.push_back(std::move(output));
}

void Globals::OnGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<Globals*>(data);
  const auto gone =
      std::find_if(self->outputs_.begin(), self->outputs_.end(),
                   [name](const auto& output) { return output->global_name == name; });
  // The number may belong to some other kind of global, whose removal is ignored.
  if (gone == self->outputs_.end()) return;
  // Destroys the proxy too; a wl_output pointer kept elsewhere is from here on good only for
  // comparing.
  self->outputs_.erase(gone);
  self->outputs_changed_ = true;
}

}  // namespace host::wayland
