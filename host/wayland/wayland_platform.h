// The form host's backend on Wayland: the window as a surface over a whole
// output (a layer surface on the overlay layer where the compositor offers
// the layer shell, a fullscreen xdg_toplevel elsewhere) with the sprite on a
// sub-surface, a plain cover on every other output, and input from the seat,
// all waited on in the Linux backends' one event loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "host/platform.h"
#include "host/posix/event_loop.h"
#include "host/posix/instance_lock.h"
#include "host/posix/signal_watch.h"
#include "host/twips.h"
#include "host/wayland/connection.h"
#include "host/wayland/covers.h"
#include "host/wayland/fullscreen_surface.h"
#include "host/wayland/geometry.h"
#include "host/wayland/globals.h"
#include "host/wayland/seat.h"
#include "host/wayland/sprite_painter.h"

namespace host::wayland {

class WaylandPlatform final : public Platform {
 public:
  // `signals` made first of all, before the connection was opened;
  // `force_xdg`: the xdg-shell role even where the layer shell is offered.
  WaylandPlatform(posix::SignalWatch signals, DisplayPtr display, std::string command,
                  bool force_xdg);

  bool PrevInstance() override;
  std::string Command() override { return command_; }
  // A logical pixel is a pixel at the default dpi; the scene is drawn in
  // buffer pixels, `scale` of them to a logical one, at the scale the saver
  // started at (as a Windows program reads the dpi once). A scale changed
  // later keeps the twips where they were on the screen: at 7.5 twips a
  // pixel, say, the screen's extent in twips halves, and a butterfly in its
  // far half would walk back in at its normal speed, out of sight for up to
  // a minute.
  float TwipsPerPixel() override {
    return static_cast<float>(TwipsPerPixelAt(kDefaultDpi) / twips_scale_);
  }
  std::unique_ptr<PictureImage> DecodePicture(std::span<const std::uint8_t> file) override;
  void CreateWindow(const WindowRecord& window, std::span<const TimerSpec> timers) override;
  PixelSize InnerSize() override;
  void ShowWindow() override;
  void DestroyWindow() override;
  void SpriteChanged(const SpriteState& sprite) override { sprite_ = sprite; }
  void ShowCursor(bool, std::int32_t counter) override { seat_.HidePointer(counter < 0); }
  void PumpWaiting(EventSink& sink) override;
  void WaitAndDeliver(EventSink& sink) override;
  void ReportError(std::string_view line) override { posix::ReportError(line); }
  [[noreturn]] void Exit(int status) override { posix::Exit(status); }

 private:
  // What the event loop asks of the display connection.
  friend class posix::EventLoop<WaylandPlatform>;
  short BeforePoll(bool waiting);
  void AfterPoll(short revents);
  bool HasQueued() { return !events_.empty(); }
  bool DeliverNext(EventSink& sink);
  void OnTick();

  // The window and its sprite's sub-surface, on the output the compositor
  // picks.
  void MakeWindow();
  // Acks configures, follows the scale and the outputs, and commits what
  // that changed.
  void Follow();
  // Draws the sprite's changes, before each wait; true when there were.
  bool Present();
  void CheckKeyboardFocus();
  DisplayScale CurrentScale() const;
  LogicalSize FallbackSize(const Output* output) const;

  Connection connection_;
  Globals globals_;
  std::deque<Event> events_;  // input, as the listeners saw it
  Seat seat_;
  std::string command_;
  posix::InstanceLock lock_;
  posix::EventLoop<WaylandPlatform> loop_;
  Shell shell_;
  DisplayScale scale_;
  struct {
    LogicalSize logical;
    DisplayScale scale;
    PixelSize pixels;
  } inner_;                 // InnerSize's last answer, and what it was reckoned from
  double twips_scale_ = 1;  // scale_ at the start
  // From the scene, when the window is made.
  std::string caption_;
  std::uint32_t rgb_ = 0;
  LogicalSize design_size_;
  std::unique_ptr<FullscreenSurface> window_;
  std::optional<Covers> covers_;
  SpritePainter painter_;
  SpriteState sprite_;
  bool wake_on_input_ = true;
  bool delivering_wait_ = false;  // within the delivery of a wait's events  // the next poll wakes
                                  // for the compositor's events
  bool commit_window_ = false;
  bool close_seen_ = false;
  bool focus_checked_ = false;
  bool focus_loss_delivered_ = false;
  std::chrono::steady_clock::time_point shown_at_;
};

}  // namespace host::wayland
