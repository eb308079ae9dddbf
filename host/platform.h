// What a backend gives the form host: one window, two timers, input, pictures
// and the process's way out. One implementation per platform (host/x11,
// host/wayland, host/win32, host/sim); the core never sees this interface.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/form_host.h"

namespace host {

struct TimerSpec {
  std::string_view name;
  int interval_ms;
};

struct PixelSize {
  int width = 0, height = 0;
};

// An input or window event, as the backend reports it. Positions are pixels
// of the window's inner area; the host turns them into twips. The host makes
// a click of a button's press and release, and of a turn of the wheel.
struct Event {
  enum class Kind { Timer, ButtonDown, ButtonUp, Wheel, KeyDown, MouseMove, Close };
  Kind kind;
  int timer = 0;  // index of the timer, for Kind::Timer
  std::int16_t key_code = 0;
  std::int16_t shift = 0;
  // The buttons held, for Kind::MouseMove (1 left, 2 right, 4 middle); the
  // backend's own number of the button, for ButtonDown and ButtonUp.
  std::int16_t button = 0;
  float x = 0, y = 0;  // pixels, for Kind::MouseMove
};

// The sprite as the backend must show it: its picture, if any, with its
// top-left corner at a place in the backend's pixels.
struct SpriteState {
  const PictureImage* picture = nullptr;
  int x = 0, y = 0;  // pixels
  bool visible = true;
  bool operator==(const SpriteState&) const = default;
};

class EventSink {
 public:
  virtual void Deliver(const Event& event) = 0;

 protected:
  ~EventSink() = default;
};

class Platform {
 public:
  virtual ~Platform() = default;

  virtual bool PrevInstance() = 0;
  virtual std::string Command() = 0;
  virtual float TwipsPerPixel() = 0;
  // Decodes a picture file (a GIF89a) once, when the scene is built. Bad data
  // is the run-time error (RunTimeError), never a crash.
  virtual std::unique_ptr<PictureImage> DecodePicture(std::span<const std::uint8_t> file) = 0;

  // Creates the window hidden, covering the screen, and starts the timers,
  // all in the same phase. Event::timer is the index into `timers`.
  virtual void CreateWindow(const WindowRecord& window, std::span<const TimerSpec> timers) = 0;
  // The inner area's current size.
  virtual PixelSize InnerSize() = 0;
  virtual void ShowWindow() = 0;
  // Destroys the window and stops its timers; no event is delivered after it.
  virtual void DestroyWindow() = 0;
  // The sprite changed (picture or place); the backend redraws what changed
  // before it next waits.
  virtual void SpriteChanged(const SpriteState& sprite) = 0;
  // The pointer display counter has moved to `counter` (`show`: up); the
  // pointer shows while it is 0 or more.
  virtual void ShowCursor(bool show, std::int32_t counter) = 0;

  // Delivers every event already waiting, one at a time, then returns.
  virtual void PumpWaiting(EventSink& sink) = 0;
  // Waits for the next event and delivers it (and any others then waiting).
  virtual void WaitAndDeliver(EventSink& sink) = 0;

  // Prints one line for the run-time error (no newline in `line`).
  virtual void ReportError(std::string_view line) = 0;
  [[noreturn]] virtual void Exit(int status) = 0;
};

}  // namespace host
