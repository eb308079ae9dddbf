#include "host/wayland/wayland_platform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "host/diagnostics.h"
#include "host/posix/gif_decoder.h"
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
                                 std::string command, bool force_xdg)
    : connection_(std::move(display)),
      globals_(connection_),
      seat_(globals_.seat(), events_, [this] { return scale_.value(); }),
      command_(std::move(command)),
      lock_(std::getenv("XDG_RUNTIME_DIR"), LockName(connection_.SocketPath())),
      loop_(std::move(signals), connection_.fd(), *this),
      shell_(globals_.layer_shell() && !force_xdg ? Shell::kLayer : Shell::kXdg) {
  connection_.Roundtrip();  // the outputs' modes and scales, the seat's capabilities
  globals_.TakeOutputsChanged();
  scale_ = CurrentScale();
  twips_scale_ = scale_.value();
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
  const float twips_per_pixel = TwipsPerPixelAt(kDefaultDpi);
  design_size_ = {TwipsToPixels(record.client_width, twips_per_pixel),
                  TwipsToPixels(record.client_height, twips_per_pixel)};
  loop_.StartTimers(timers);
}

PixelSize WaylandPlatform::InnerSize() {
  const LogicalSize size =
      window_ && window_->acked()
          ? window_->size()
          : FallbackSize(globals_.outputs().empty() ? nullptr : globals_.outputs().front().get());
  // Read three times a tick (the form's two sizes, and the painter's), and
  // it changes only with a configure or a scale.
  if (size == inner_.logical && scale_ == inner_.scale) return inner_.pixels;
  const double scale = scale_.value();
  inner_ = {size,
            scale_,
            {static_cast<int>(std::lround(size.width * scale)),
             static_cast<int>(std::lround(size.height * scale))}};
  return inner_.pixels;
}

void WaylandPlatform::ShowWindow() {
  if (loop_.stopped() || window_) return;
  MakeWindow();
  covers_.emplace(globals_, shell_, caption_, rgb_);
  connection_.DispatchUntil(
      [&] { return window_->configured() || window_->close_requested() || window_->closed(); });
  Follow();
  shown_at_ = std::chrono::steady_clock::now();
}

void WaylandPlatform::DestroyWindow() {
  painter_ = SpritePainter();
  covers_.reset();
  window_.reset();
  loop_.Stop();
  wl_display_flush(connection_.get());
}

void WaylandPlatform::PumpWaiting(EventSink& sink) {
  if (delivering_wait_) {
    // A tick's pump, within the wakeup that brought the tick: that wakeup's
    // poll and read took all the compositor had sent, microseconds ago, and
    // dispatched it, so a second poll, read and dispatch would find nothing
    // (some 2 000 instructions and two system calls a tick).
    loop_.DeliverGathered(sink);
    return;
  }
  wake_on_input_ = true;
  loop_.Pump(sink);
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
  wake_on_input_ = !Present();
  delivering_wait_ = true;
  loop_.WaitAndDeliver(sink);
  delivering_wait_ = false;
}

short WaylandPlatform::BeforePoll(bool) {
  // What the listeners recorded is followed first, and whatever is still
  // queued is dispatched and followed, so that the requests this makes go
  // out with the flush before the poll. After a read, which dispatches all
  // it took, nothing is queued, and no dispatch is made.
  Follow();
  while (!connection_.PrepareRead()) Follow();
  return connection_.BeforePoll(wake_on_input_);
}

void WaylandPlatform::AfterPoll(short) {
  connection_.AfterPoll();
  Follow();
}

bool WaylandPlatform::DeliverNext(EventSink& sink) {
  if (events_.empty()) return false;
  const Event event = events_.front();
  events_.pop_front();
  sink.Deliver(event);
  return true;
}

void WaylandPlatform::MakeWindow() {
  painter_ = SpritePainter();
  window_ = std::make_unique<FullscreenSurface>(globals_, shell_, caption_, nullptr, rgb_);
  painter_ = SpritePainter(globals_, window_->surface(), rgb_);
}

void WaylandPlatform::OnTick() {
  CheckKeyboardFocus();
  // A window that had the keyboard and lost it is one the compositor hid or
  // put behind another (a workspace switch, a key binding of its own): the
  // user is back, as a key pressed on the saver would say, and the saver
  // must not run on unseen. Delivered before this wakeup's ticks, it ends
  // the saver at the next flight tick, as a key would. A layer surface is in
  // no workspace and is not hidden so; another layer taking the keys there
  // (a locker) is no user.
  if (shell_ == Shell::kXdg && !focus_loss_delivered_ && seat_.keyboard_lost()) {
    focus_loss_delivered_ = true;
    events_.push_back({Event::Kind::KeyDown});
  }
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
  if (!window_ || !globals_.TakeNews()) return;
  if (window_->closed() && !close_seen_) {
    // A layer surface is closed when its output goes away: the window is
    // made again on an output that is left. With none left, or when the
    // compositor would not place it at all, the saver has nowhere to run.
    if (globals_.outputs().empty() || !window_->acked()) {
      close_seen_ = true;
      loop_.RequestClose();
    } else {
      MakeWindow();
      commit_window_ = false;
    }
  }
  if ((window_->close_requested() || covers_->close_requested()) && !close_seen_) {
    close_seen_ = true;
    loop_.RequestClose();
  }
  if (globals_.TakeOutputsChanged()) {
    // Forget outputs the compositor removed.
    const std::vector<wl_output*> on = window_->outputs();
    for (wl_output* output : on) {
      if (globals_.Find(output) == nullptr) window_->ForgetOutput(output);
    }
    covers_->FollowOutputs();
    seat_.OutputsChanged();
  }
  const DisplayScale scale = CurrentScale();
  if (scale != scale_) {
    scale_ = scale;
    window_->Refill(scale_.integer);
    commit_window_ = true;
  }
  if (window_->ApplyConfigure(FallbackSize(nullptr), scale_.integer)) commit_window_ = true;
  covers_->Sync(*window_, [this](const Output* output) { return FallbackSize(output); });
  if (commit_window_) {
    commit_window_ = false;
    window_->Commit();
  }
}

bool WaylandPlatform::Present() {
  if (!window_ || !window_->acked()) return false;
  painter_.Want(sprite_);
  if (!painter_.Paint(scale_, InnerSize(), window_->size())) return false;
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

}  // namespace host::wayland
