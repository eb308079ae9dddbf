// The form host's backend on X11: one window to draw in (its own, or one an
// xscreensaver daemon gives it), input from the X connection, all waited on
// in the Linux backends' one event loop.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/platform.h"
#include "host/posix/event_loop.h"
#include "host/posix/signal_watch.h"
#include "host/x11/display_connection.h"
#include "host/x11/draw_target.h"
#include "host/x11/hack_window.h"
#include "host/x11/instance_selection.h"
#include "host/x11/keyboard_map.h"
#include "host/x11/monitor_covers.h"
#include "host/x11/outgoing.h"
#include "host/x11/pixel_format.h"
#include "host/x11/sprite_painter.h"
#include "host/x11/sprite_picture.h"

namespace host::x11 {

class X11Platform final : public Platform {
 public:
  // `signals` made first of all, before the connection was opened;
  // `hack_request` the window given to draw in, if any.
  X11Platform(posix::SignalWatch signals, DisplayPtr display, std::string command,
              std::optional<HackWindowRequest> hack_request);

  bool PrevInstance() override { return instance_.HeldElsewhere(); }
  std::string Command() override { return command_; }
  float TwipsPerPixel() override { return twips_per_pixel_; }
  std::unique_ptr<PictureImage> DecodePicture(std::span<const std::uint8_t> file) override;
  void CreateWindow(const WindowRecord& window, std::span<const TimerSpec> timers) override;
  PixelSize InnerSize() override { return target_ ? target_->size() : PixelSize{}; }
  void ShowWindow() override;
  void DestroyWindow() override;
  void SpriteChanged(const SpriteState& sprite) override { painter_.Want(sprite); }
  void ShowCursor(bool show, std::int32_t counter) override;
  void PumpWaiting(EventSink& sink) override { loop_.Pump(sink); }
  void WaitAndDeliver(EventSink& sink) override;
  void ReportError(std::string_view line) override { posix::ReportError(line); }
  [[noreturn]] void Exit(int status) override { posix::Exit(status); }

 private:
  // What the event loop asks of the display connection.
  friend class posix::EventLoop<X11Platform>;
  short BeforePoll(bool waiting);
  void AfterPoll(short revents);
  bool HasQueued();
  bool DeliverNext(EventSink& sink);
  void OnTick();

  void Handle(XEvent& event, EventSink& sink);
  // A top-level window other than the saver's, seen through the root's
  // substructure (`parent` is the root).
  bool IsOtherTopLevel(Window parent, Window window) const;
  // Another top-level window may have gone over the saver's (raise_wanted_):
  // it is raised again with this round's requests, or at the next tick when
  // this tick's raise is spent.
  void RaiseIfDue();
  // The monitors' new layout has come: the saver's window goes over the
  // primary one, the covers over the others.
  void FollowMonitors();
  // Once a round, before the wait: takes the answers that have come, and
  // makes the round's requests when the connection takes them.
  void SendWhatIsDue();
  void PrepareWaitingPictures();
  // Draws from now on in `target`.
  void Attach(std::unique_ptr<DrawTarget> target);
  // Hack mode: the window that the request names, or the end of the program
  // with one line when there is none.
  std::unique_ptr<DrawTarget> AdoptHackWindow(const HackWindowRequest& request);
  [[noreturn]] void HackWindowError(std::string_view what);

  DisplayPtr display_;
  std::string command_;
  float twips_per_pixel_;
  std::optional<HackWindowRequest> hack_request_;  // none: a window of its own
  InstanceSelection instance_;
  Outgoing outgoing_;
  posix::EventLoop<X11Platform> loop_;
  std::vector<SpritePicture*> unprepared_;  // decoded, without their pixmaps yet
  std::optional<PixelFormat> format_;
  Rgb background_{};
  std::unique_ptr<DrawTarget> target_;
  std::optional<MonitorCovers> monitors_;  // none in a given window
  bool layout_changed_ = false;            // since the layout was asked for
  KeyboardMap keyboard_;
  bool keyboard_changed_ = false;  // since it was read
  GcHandle gc_;
  SpritePainter painter_;
  bool x_readable_ = false;
  bool tick_due_ = false;          // a tick's requests wait for a round that takes them
  bool raise_wanted_ = false;      // a sibling was mapped or restacked since the last raise
  bool raised_this_tick_ = false;  // the one raise a tick may make is spent
  int refills_left_ = 0;           // ticks that still put a given window's background back
};

}  // namespace host::x11
