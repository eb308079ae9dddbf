// The simulated host: a backend with a virtual clock, for exact and
// deterministic runs of the real window object. It never sleeps: time moves
// only when a test runs the clock forward, and every timer tick and injected
// input event is delivered at its virtual time, in a fixed order.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/platform.h"
#include "host/twips.h"

namespace host::sim {

// Thrown by Exit, so a test regains control when the program ends.
struct Exited {
  int status;
};

// A decoded picture: the simulated host keeps the file and reads the size from
// the GIF's logical screen; it has no pixels to draw.
struct SimPicture final : host::PictureImage {
  SimPicture(int width_px, int height_px, int number, std::vector<std::uint8_t> bytes)
      : PictureImage(width_px, height_px), id(number), file(std::move(bytes)) {}
  int id;  // order of decoding, from 0
  std::vector<std::uint8_t> file;
};

struct LogEntry {
  std::int64_t time_ms;
  std::string what;
};

class SimPlatform final : public host::Platform {
 public:
  // The machine. All may change while the program runs.
  void SetPrevInstance(bool running) { prev_instance_ = running; }
  void SetCommand(std::string command) { command_ = std::move(command); }
  void SetInnerSize(int width_px, int height_px) { inner_ = {width_px, height_px}; }
  void SetTwipsPerPixel(float twips) { twips_per_pixel_ = twips; }
  // Delays a timer's ticks by `ms` after its interval: the phase between the
  // timers. Set before the scene is built. Ticks due at the same time come in
  // the order the timers were created, before input due then: input due at a
  // tick's time is waiting when the tick starts, and its pump delivers it.
  void SetTimerOffset(std::string_view timer, int ms) { offsets_[std::string(timer)] = ms; }
  // The virtual clock moves on by `ms` while the window is shown, as on a
  // slow machine: timer ticks can come due before the gate pumps.
  void SetShowTakes(int ms) { show_takes_ms_ = ms; }

  // Keeps the log (the default). Off for long runs: nothing then grows.
  void SetRecording(bool on) { recording_ = on; }

  // Input at a virtual time (positions in pixels).
  void KeyDown(std::int64_t at_ms, std::int16_t key_code, std::int16_t shift = 0);
  // A press and a release of the left button.
  void Click(std::int64_t at_ms);
  void ButtonDown(std::int64_t at_ms, std::int16_t button);
  void ButtonUp(std::int64_t at_ms, std::int16_t button);
  void Wheel(std::int64_t at_ms);
  void MouseMove(std::int64_t at_ms, float x_px, float y_px, std::int16_t button = 0,
                 std::int16_t shift = 0);
  // The window closed from outside (the session ends, the user is logged off).
  void Close(std::int64_t at_ms);

  // Builds the form and raises Load. False once the program has ended.
  bool Load(host::Host& host, std::unique_ptr<host::Form> form,
            const host::SceneDescription& scene);
  // Delivers everything due up to `time_ms`, then sets the clock to it. False
  // once the program has ended.
  bool RunUntil(host::Host& host, std::int64_t time_ms);

  std::int64_t now() const { return now_; }
  const std::vector<LogEntry>& log() const { return log_; }
  // The log without times, for comparing sequences.
  std::vector<std::string> events() const;
  int ticks(std::string_view timer) const;
  // How often the program has read its command line (Command).
  int command_reads() const { return command_reads_; }
  std::int32_t cursor_counter() const { return cursor_counter_; }
  bool shown() const { return shown_; }
  bool destroyed() const { return destroyed_; }
  std::optional<int> exit_status() const { return exit_status_; }
  const std::string& error_line() const { return error_line_; }
  const host::SpriteState& sprite() const { return sprite_; }

  // host::Platform
  bool PrevInstance() override { return prev_instance_; }
  std::string Command() override {
    ++command_reads_;
    return command_;
  }
  float TwipsPerPixel() override { return twips_per_pixel_; }
  std::unique_ptr<host::PictureImage> DecodePicture(std::span<const std::uint8_t> file) override;
  void CreateWindow(const host::WindowRecord& window,
                    std::span<const host::TimerSpec> timers) override;
  host::PixelSize InnerSize() override { return inner_; }
  void ShowWindow() override;
  void DestroyWindow() override;
  void SpriteChanged(const host::SpriteState& sprite) override { sprite_ = sprite; }
  void ShowCursor(bool show, std::int32_t counter) override;
  void PumpWaiting(host::EventSink& sink) override;
  void WaitAndDeliver(host::EventSink& sink) override;
  void ReportError(std::string_view line) override;
  [[noreturn]] void Exit(int status) override;

 private:
  struct SimTimer {
    std::string name;
    int interval_ms;
    std::int64_t next_due;
    int ticks = 0;
  };
  struct Pending {
    std::int64_t at_ms;
    host::Event event;
  };

  void Inject(std::int64_t at_ms, const host::Event& event);
  // The next event due at or before `limit`, taken off its queue, if any.
  std::optional<Pending> TakeNext(std::int64_t limit);
  void DeliverLogged(host::EventSink& sink, const Pending& pending);
  void Log(std::string what) {
    if (recording_) log_.push_back({now_, std::move(what)});
  }

  bool prev_instance_ = false;
  std::string command_;
  host::PixelSize inner_{1920, 1080};
  float twips_per_pixel_ = host::TwipsPerPixelAt(host::kDefaultDpi);
  std::map<std::string, int, std::less<>> offsets_;
  int show_takes_ms_ = 0;

  bool recording_ = true;
  std::int64_t now_ = 0;
  std::vector<Pending> input_;  // kept in order of time, then of injection
  std::vector<SimTimer> timers_;
  std::vector<LogEntry> log_;
  int pictures_decoded_ = 0;
  int command_reads_ = 0;
  std::int32_t cursor_counter_ = 0;
  bool shown_ = false;
  bool destroyed_ = false;
  std::optional<int> exit_status_;
  std::string error_line_;
  host::SpriteState sprite_;
};

}  // namespace host::sim
