#include "host/wayland/covers.h"

#include <algorithm>
#include <utility>

namespace host::wayland {

Covers::Covers(const Globals& globals, std::string title, std::uint32_t rgb)
    : globals_(globals), title_(std::move(title)), rgb_(rgb) {}

void Covers::FollowOutputs() {
  std::erase_if(covers_, [&](const auto& cover) {
    return globals_.Find(cover->requested_output()) == nullptr;
  });
  for (const auto& cover : covers_) {
    cover->Refill(globals_.Find(cover->requested_output())->scale);
    cover->Commit();
  }
}

void Covers::Sync(const FullscreenSurface& window, const FallbackSize& fallback) {
  // Until the compositor says where the window is, no output is known to be
  // another one.
  if (!window.acked() || window.outputs().empty()) return;
  const auto& on = window.outputs();
  std::erase_if(covers_, [&](const auto& cover) {
    return std::ranges::find(on, cover->requested_output()) != on.end();
  });
  for (const auto& output : globals_.outputs()) {
    wl_output* id = output->output.get();
    if (std::ranges::find(on, id) != on.end() ||
        std::ranges::any_of(covers_, [&](const auto& c) { return c->requested_output() == id; }))
      continue;
    covers_.push_back(std::make_unique<FullscreenSurface>(globals_, title_, id, rgb_));
  }
  for (const auto& cover : covers_) {
    const Output* output = globals_.Find(cover->requested_output());
    if (cover->ApplyConfigure(fallback(output), output ? output->scale : 1)) cover->Commit();
  }
}

bool Covers::close_requested() const {
  return std::ranges::any_of(covers_, [](const auto& c) { return c->close_requested(); });
}

}  // namespace host::wayland
