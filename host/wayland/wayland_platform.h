// The form host's backend on Wayland: the window as a fullscreen xdg_toplevel
// with the sprite on a sub-surface, a plain cover on every other output, the
// timers as timerfds, input from the seat and the ending signals, all waited
// on in one poll.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/platform.h"
#include "host/posix/instance_lock.h"
#include "host/posix/periodic_timers.h"
#include "host/posix/signal_watch.h"
#include "host/wayland/connection.h"
#include "host/wayland/fullscreen_surface.h"
#include "host/wayland/globals.h"
#include "host/wayland/seat.h"
#include "host/wayland/sprite_painter.h"

namespace host::wayland {

class WaylandPlatform final : public Platform {
 public:
  // `signals` made first of all, before the connection was opened.
  WaylandPlatform(posix::SignalWatch signals, DisplayPtr display, std::string command);

  bool PrevInstance() override;
  std::string Command() override { return command_; }
  float TwipsPerPixel() override { return static_cast<float>(15 / scale_.value()); }
  std::unique_ptr<PictureImage> DecodePicture(std::span<const std::uint8_t> file) override;
  void CreateWindow(const WindowRecord& window, std::span<const TimerSpec> timers) override;
  PixelSize InnerSize() override;
  void ShowWindow() override;
  void DestroyWindow() override;
  void SpriteChanged(const SpriteState& sprite) override { sprite_ = sprite; }
  std::int32_t ShowCursor(bool show) override;
  void PumpWaiting(EventSink& sink) override;
  void WaitAndDeliver(EventSink& sink) override;
  void ReportError(std::string_view line) override;
  [[noreturn]] void Exit(int status) override;

 private:
  // Polls (up to `timeout_ms`, -1: until something comes; for the
  // compositor only if `wake_on_input`), reads what came, and follows what
  // the compositor said.
  void Gather(int timeout_ms, bool wake_on_input);
  // Acks configures, follows the scale and the outputs, and commits what
  // that changed.
  void Follow();
  void SyncCovers();
  // Draws the sprite's changes, before each wait; true when there were.
  bool Present();
  void DeliverPending(EventSink& sink);
  void CheckKeyboardFocus();
  DisplayScale CurrentScale() const;
  LogicalSize FallbackSize(const Output* output) const;

  posix::SignalWatch signals_;
  Connection connection_;
  Globals globals_;
  std::deque<Event> events_;  // input, as the listeners saw it
  Seat seat_;
  std::string command_;
  posix::InstanceLock lock_;
  DisplayScale scale_;
  std::string caption_;
  std::uint32_t rgb_ = 0xC0C0C0;
  LogicalSize design_size_{461, 323};
  std::unique_ptr<FullscreenSurface> window_;
  std::vector<std::unique_ptr<FullscreenSurface>> covers_;
  SpritePainter painter_;
  SpriteState sprite_;
  posix::PeriodicTimers timers_;
  std::int32_t cursor_counter_ = 0;
  bool destroyed_ = false;
  bool commit_window_ = false;
  bool close_pending_ = false;
  bool close_seen_ = false;
  bool focus_checked_ = false;
  std::chrono::steady_clock::time_point shown_at_;

  enum Fd { kConnection, kSignals, kFirstTimer };
  std::vector<pollfd> fds_;
};

}  // namespace host::wayland
