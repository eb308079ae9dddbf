#include "host/wayland/covers.h"

#include <algorithm>
#include <utility>

namespace host::wayland {

Covers::Covers(const Globals& globals, Shell shell, std::string title, std::uint32_t rgb)
    : globals_(globals), shell_(shell), title_(std::move(title)), rgb_(rgb) {}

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
    // The output of a closed cover may still be announced for a moment: a
    // new cover on it would land on whichever output the compositor picks
    // once that one is gone, over the window perhaps.
    if (cover->closed()) closed_on_.push_back(cover->requested_output());
    return cover->closed() || std::ranges::find(on, cover->requested_output()) != on.end();
  });
  std::erase_if(closed_on_, [&](const wl_output* output) { return !globals_.Find(output); });
  for (const auto& output : globals_.outputs()) {
    wl_output* id = output->output.get();
    if (std::ranges::find(on, id) != on.end() ||
        std::ranges::find(closed_on_, id) != closed_on_.end() ||
        std::ranges::any_of(covers_, [&](const auto& c) { return c->requested_output() == id; }))
      continue;
    covers_.push_back(std::make_unique<FullscreenSurface>(globals_, shell_, title_, id, rgb_));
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
