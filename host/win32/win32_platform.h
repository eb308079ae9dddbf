// The Win32 backend of the form host: the form's top-most pop-up window over
// the primary monitor, a plain one over each other monitor, two SetTimer
// timers, and the windows' messages as the host's events, all on the one
// thread that owns the windows.
#pragma once

#include <optional>
#include <vector>

#include "host/platform.h"
#include "host/win32/handles.h"
#include "host/win32/monitors.h"
#include "host/win32/picture_decoder.h"
#include "host/win32/win32_api.h"

namespace host::win32 {

class Win32Platform final : public Platform {
 public:
  explicit Win32Platform(HINSTANCE instance) : instance_(instance) {}

  bool PrevInstance() override;
  std::string Command() override;
  float TwipsPerPixel() override;
  std::unique_ptr<PictureImage> DecodePicture(std::span<const std::uint8_t> file) override;
  void CreateWindow(const WindowRecord& window, std::span<const TimerSpec> timers) override;
  PixelSize InnerSize() override;
  void ShowWindow() override;
  void DestroyWindow() override;
  void SpriteChanged(const SpriteState& sprite) override;
  void ShowCursor(bool show, std::int32_t counter) override;
  void PumpWaiting(EventSink& sink) override;
  void WaitAndDeliver(EventSink& sink) override;
  void ReportError(std::string_view line) override;
  [[noreturn]] void Exit(int status) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void Dispatch(const MSG& message);
  void Deliver(const Event& event);
  void Paint(HWND window);
  RECT SpriteRect(const SpriteState& sprite);
  void FollowScreen();
  HWND CreatePopup(const RECT& area, const wchar_t* caption);
  void PlaceCovers();

  HINSTANCE instance_;
  UniqueHandle instance_mutex_;
  bool earlier_copy_ = false;
  std::optional<PictureDecoder> decoder_;
  UniqueBrush background_;
  UniqueWindow window_;
  std::vector<UniqueWindow> covers_;  // one per monitor in monitors_.others
  UINT timer_count_ = 0;
  MonitorLayout monitors_;  // as the windows cover it now
  SpriteState sprite_;
  RECT sprite_rect_{};  // pixels, where the sprite is drawn now
  EventSink* sink_ = nullptr;
};

}  // namespace host::win32
