// The form host's backend on X11: one window, the timers as timerfds, input
// from the X connection and the ending signals, all waited on in one poll.
#pragma once

#include <poll.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/platform.h"
#include "host/posix/periodic_timers.h"
#include "host/posix/signal_watch.h"
#include "host/x11/display_connection.h"
#include "host/x11/hack_window.h"
#include "host/x11/instance_selection.h"
#include "host/x11/keyboard_map.h"
#include "host/x11/pixel_format.h"
#include "host/x11/saver_window.h"
#include "host/x11/sprite_painter.h"
#include "host/x11/sprite_picture.h"

namespace host::x11 {

class X11Platform final : public Platform {
 public:
  // `signals` made first of all, before the connection was opened.
  X11Platform(posix::SignalWatch signals, DisplayPtr display, std::string command);

  bool PrevInstance() override { return instance_.HeldElsewhere(); }
  std::string Command() override { return command_; }
  float TwipsPerPixel() override { return twips_per_pixel_; }
  std::unique_ptr<PictureImage> DecodePicture(std::span<const std::uint8_t> file) override;
  void CreateWindow(const WindowRecord& window, std::span<const TimerSpec> timers) override;
  PixelSize InnerSize() override { return size_; }
  void ShowWindow() override;
  void DestroyWindow() override;
  void SpriteChanged(const SpriteState& sprite) override { painter_.Want(sprite); }
  std::int32_t ShowCursor(bool show) override;
  void PumpWaiting(EventSink& sink) override;
  void WaitAndDeliver(EventSink& sink) override;
  void ReportError(std::string_view line) override;
  [[noreturn]] void Exit(int status) override;

 private:
  // Reads what poll finds ready into the pending flags; waits up to
  // `timeout_ms` (-1: until something comes).
  void Gather(int timeout_ms);
  // Delivers the pending events one at a time; an event operation that pumps
  // (DoEvents) takes the rest nested.
  void DeliverPending(EventSink& sink);
  bool NextXEvent(XEvent& event);
  void Handle(XEvent& event, EventSink& sink);
  // What rides on the timers' wakeups, so that it costs no wakeup of its own.
  void OnTick();
  // A top-level window other than the saver's, seen through the root's
  // substructure (`parent` is the root).
  bool IsOtherTopLevel(Window parent, Window window) const;
  // Another top-level window may have gone over the saver's: it is raised
  // again at once, or at the next tick when this tick's raise is spent.
  void WantRaise();
  void RaiseIfDue();
  void PrepareWaitingPictures();
  // Hack mode: draws in the window that the request names, or ends the
  // program with one line when there is none.
  void AdoptHackWindow(const HackWindowRequest& request);
  void HackWindowGone(EventSink& sink);
  [[noreturn]] void HackWindowError(std::string_view what);

  posix::SignalWatch signals_;
  DisplayPtr display_;
  std::string command_;
  float twips_per_pixel_;
  std::optional<HackWindowRequest> hack_request_;  // none: a window of its own
  InstanceSelection instance_;
  std::vector<SpritePicture*> unprepared_;  // decoded, without their pixmaps yet
  Visual* visual_ = nullptr;                // of the window drawn in
  int depth_ = 0;
  std::optional<PixelFormat> format_;
  Rgb background_{};
  std::optional<SaverWindow> window_;  // the saver's own window, or
  std::optional<HackWindow> hack_;     // the one it was given
  std::string hack_name_;              // how it was given, for the error line
  KeyboardMap keyboard_;
  bool keyboard_changed_ = false;  // since it was read
  GcHandle gc_;
  posix::PeriodicTimers timers_;
  SpritePainter painter_;
  PixelSize size_;
  std::int32_t cursor_counter_ = 0;
  bool destroyed_ = false;

  enum Fd { kXConnection, kSignals, kFirstTimer };
  std::vector<pollfd> fds_;
  bool close_pending_ = false;
  bool x_readable_ = false;
  bool button_down_ = false;
  bool raise_wanted_ = false;      // a sibling was mapped or restacked since the last raise
  bool raised_this_tick_ = false;  // the one raise a tick may make is spent
};

}  // namespace host::x11
