#include "host/wayland/wayland_platform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "host/diagnostics.h"
#include "host/posix/event_wait.h"
#include "host/posix/gif_decoder.h"
#include "host/posix/program_exit.h"
#include "host/wayland/lock_name.h"
#include "host/wayland/sprite_picture.h"

namespace host::wayland {
namespace {
using namespace std::chrono_literals;

// How long the compositor has to give the saver the keyboard focus before
// the saver says it has none.
constexpr auto kFocusGrace = 1s;
}  // namespace

WaylandPlatform::WaylandPlatform(posix::SignalWatch signals, DisplayPtr display,
                                 std::string command)
    : signals_(std::move(signals)),
      connection_(std::move(display)),
      globals_(connection_),
      seat_(globals_.seat(), events_, [this] { return scale_.value(); }),
      command_(std::move(command)),
      lock_(std::getenv("XDG_RUNTIME_DIR"), LockName(connection_.SocketPath())),
      // The signalfd comes with the first wait; poll skips a negative fd.
      fds_{{connection_.fd(), POLLIN, 0}, {-1, POLLIN, 0}} {
  connection_.Roundtrip();  // the outputs' modes and scales, the seat's capabilities
  globals_.TakeOutputsChanged();
  scale_ = CurrentScale();
}

bool WaylandPlatform::PrevInstance() {
  // Without a runtime directory fit for the lock there is none to take, and
  // the saver runs: a second copy is less harm than no saver at all.
  return lock_.Take() == posix::InstanceLock::State::HeldElsewhere;
}

std::unique_ptr<PictureImage> WaylandPlatform::DecodePicture(std::span<const std::uint8_t> file) {
  return std::make_unique<SpritePicture>(posix::DecodeGif(file));
}

void WaylandPlatform::CreateWindow(const WindowRecord& record, std::span<const TimerSpec> timers) {
  // Nothing is made on the compositor yet: a refused start makes no surface.
  caption_ = std::string(record.caption);
  rgb_ = RgbFromBackColor(record.back_color);
  design_size_ = {static_cast<int>(std::lround(record.client_width / 15)),
                  static_cast<int>(std::lround(record.client_height / 15))};
  timers_ = posix::PeriodicTimers(timers);
  for (std::size_t i = 0; i < timers_.size(); ++i) fds_.push_back({timers_.fd(i), POLLIN, 0});
}

PixelSize WaylandPlatform::InnerSize() {
  const LogicalSize size =
      window_ && window_->acked()
          ? window_->size()
          : FallbackSize(globals_.outputs().empty() ? nullptr : globals_.outputs().front().get());
  const double scale = scale_.value();
  return {static_cast<int>(std::lround(size.width * scale)),
          static_cast<int>(std::lround(size.height * scale))};
}

void WaylandPlatform::ShowWindow() {
  if (destroyed_ || window_) return;
  window_ = std::make_unique<FullscreenSurface>(globals_, caption_, nullptr, rgb_);
  painter_ = SpritePainter(globals_, window_->surface(), rgb_);
  connection_.DispatchUntil([&] { return window_->configured() || window_->close_requested(); });
  Follow();
  shown_at_ = std::chrono::steady_clock::now();
}

void WaylandPlatform::DestroyWindow() {
  destroyed_ = true;
  painter_ = SpritePainter();
  covers_.clear();
  window_.reset();
  timers_.Stop();
  fds_.resize(kFirstTimer);
  wl_display_flush(connection_.get());
}

std::int32_t WaylandPlatform::ShowCursor(bool show) {
  cursor_counter_ += show ? 1 : -1;
  seat_.HidePointer(cursor_counter_ < 0);
  return cursor_counter_;
}

void WaylandPlatform::PumpWaiting(EventSink& sink) {
  Gather(0, true);
  DeliverPending(sink);
}

void WaylandPlatform::WaitAndDeliver(EventSink& sink) {
  // After a tick that moved the sprite the compositor answers with the
  // release of its last buffer, which is worth no wakeup of its own: until
  // the next tick the loop then wakes only for a timer, a signal or a
  // hang-up, and reads what the compositor sent meanwhile when it does.
  // That costs nothing the user sees: input only sets the quit request,
  // which the next flight tick reads after pumping anyway, and a configure,
  // a close or a ping waits at most one tick. Otherwise (before the first
  // tick, when the window has just been configured) it wakes for the
  // compositor at once.
  const bool painted = Present();
  Gather(events_.empty() && !close_pending_ ? -1 : 0, !painted);
  DeliverPending(sink);
}

void WaylandPlatform::Gather(int timeout_ms, bool wake_on_input) {
  // From the first wait on, the ending signals wait for the loop, which
  // unloads the window; until it, they end the process at once.
  if (fds_[kSignals].fd < 0) fds_[kSignals].fd = signals_.StartWatching();
  // What the listeners queued since the last read is followed first, so
  // that the requests it makes go out with the flush before the poll.
  connection_.DispatchPending();
  Follow();
  fds_[kConnection].events = connection_.BeforePoll(wake_on_input);
  if (!events_.empty() || close_pending_) timeout_ms = 0;
  const int ready = posix::WaitForEvents(fds_, timeout_ms);
  connection_.AfterPoll();
  Follow();
  if (ready == 0) return;
  if ((fds_[kSignals].revents & POLLIN) && signals_.Consume()) close_pending_ = true;
  if (timers_.Gather(std::span(fds_).subspan(kFirstTimer))) CheckKeyboardFocus();
}

void WaylandPlatform::CheckKeyboardFocus() {
  if (focus_checked_ || !window_ || std::chrono::steady_clock::now() - shown_at_ < kFocusGrace)
    return;
  focus_checked_ = true;
  // Wayland has no grabs: a fullscreen toplevel that the compositor focuses
  // is the way keys reach a saver.
  if (seat_.has_keyboard() && !seat_.keyboard_focused())
    Warn({"the compositor gave the saver no keyboard focus; keys may not end it"});
}

void WaylandPlatform::Follow() {
  if (!window_) return;
  const bool closed = window_->close_requested() || std::ranges::any_of(covers_, [](const auto& c) {
                        return c->close_requested();
                      });
  if (closed && !close_seen_) close_seen_ = close_pending_ = true;
  if (globals_.TakeOutputsChanged()) {
    // Forget outputs the compositor removed.
    const auto gone = [&](wl_output* output) { return globals_.Find(output) == nullptr; };
    const std::vector<wl_output*> on = window_->outputs();
    for (wl_output* output : on) {
      if (gone(output)) window_->ForgetOutput(output);
    }
    std::erase_if(covers_, [&](const auto& cover) { return gone(cover->requested_output()); });
    for (const auto& cover : covers_) {
      cover->Refill(globals_.Find(cover->requested_output())->scale);
      cover->Commit();
    }
  }
  const DisplayScale scale = CurrentScale();
  if (scale != scale_) {
    scale_ = scale;
    window_->Refill(scale_.integer);
    commit_window_ = true;
  }
  if (window_->ApplyConfigure(FallbackSize(nullptr), scale_.integer)) commit_window_ = true;
  SyncCovers();
  if (commit_window_) {
    commit_window_ = false;
    window_->Commit();
  }
}

void WaylandPlatform::SyncCovers() {
  // Until the compositor says where the window is, no output is known to be
  // another one.
  if (!window_->acked() || window_->outputs().empty()) return;
  const auto& on = window_->outputs();
  std::erase_if(covers_, [&](const auto& cover) {
    return std::ranges::find(on, cover->requested_output()) != on.end();
  });
  for (const auto& output : globals_.outputs()) {
    wl_output* id = output->output.get();
    if (std::ranges::find(on, id) != on.end() ||
        std::ranges::any_of(covers_, [&](const auto& c) { return c->requested_output() == id; }))
      continue;
    covers_.push_back(std::make_unique<FullscreenSurface>(globals_, caption_, id, rgb_));
  }
  for (const auto& cover : covers_) {
    const Output* output = globals_.Find(cover->requested_output());
    if (cover->ApplyConfigure(FallbackSize(output), output ? output->scale : 1)) cover->Commit();
  }
}

bool WaylandPlatform::Present() {
  if (!window_ || !window_->acked()) return false;
  painter_.Want(sprite_);
  if (!painter_.Paint(scale_, InnerSize())) return false;
  window_->Commit();
  return true;
}

DisplayScale WaylandPlatform::CurrentScale() const {
  DisplayScale scale;
  if (window_ && window_->preferred_scale()) scale.fractional = *window_->preferred_scale();
  const Output* first = globals_.outputs().empty() ? nullptr : globals_.outputs().front().get();
  int integer = 0;
  if (window_) {
    for (wl_output* on : window_->outputs()) {
      if (const Output* output = globals_.Find(on)) integer = std::max(integer, output->scale);
    }
  }
  scale.integer = integer > 0 ? integer : first ? first->scale : 1;
  return scale;
}

LogicalSize WaylandPlatform::FallbackSize(const Output* output) const {
  if (output == nullptr && window_) {
    for (wl_output* on : window_->outputs()) {
      if ((output = globals_.Find(on))) break;
    }
  }
  if (output == nullptr && !globals_.outputs().empty()) output = globals_.outputs().front().get();
  if (output == nullptr || output->width <= 0 || output->height <= 0) return design_size_;
  return {output->width / output->scale, output->height / output->scale};
}

void WaylandPlatform::DeliverPending(EventSink& sink) {
  while (!destroyed_) {
    if (!events_.empty()) {
      const Event event = events_.front();
      events_.pop_front();
      sink.Deliver(event);
      continue;
    }
    if (close_pending_) {
      close_pending_ = false;
      sink.Deliver({Event::Kind::Close});
      continue;
    }
    const auto tick = timers_.TakeTick();
    if (!tick) return;
    sink.Deliver(*tick);
  }
}

void WaylandPlatform::ReportError(std::string_view line) { WriteToStandardError(line); }

void WaylandPlatform::Exit(int status) { throw posix::ProgramExit{status}; }

}  // namespace host::wayland
