#include "host/win32/win32_platform.h"

#include <cmath>
#include <new>

#include <windowsx.h>

#include "host/diagnostics.h"
#include "host/exit_status.h"
#include "host/twips.h"
#include "host/win32/command_line.h"
#include "host/win32/dpi.h"
#include "host/win32/error_line.h"
#include "host/win32/input_events.h"
#include "host/win32/scene_painter.h"
#include "host/win32/system_error.h"
#include "host/win32/utf16.h"

namespace host::win32 {
namespace {
constexpr wchar_t kWindowClass[] = L"FlitterpaneForm";
// Per logon session, as a copy started by the same user's screen-saver
// settings is; the kernel releases it when its process ends, however it ends.
constexpr wchar_t kInstanceMutex[] = L"Local\\Flitterpane";

int Width(const RECT& area) { return area.right - area.left; }
int Height(const RECT& area) { return area.bottom - area.top; }
}  // namespace

bool Win32Platform::PrevInstance() {
  if (!instance_mutex_) {
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, kInstanceMutex);
    const DWORD error = GetLastError();
    if (mutex == nullptr) SystemFailure("cannot create the mutex Local\\Flitterpane", error);
    instance_mutex_.reset(mutex);
    earlier_copy_ = error == ERROR_ALREADY_EXISTS;
  }
  return earlier_copy_;
}

std::string Win32Platform::Command() { return ToUtf8(ArgumentsOf(GetCommandLineW())); }

float Win32Platform::TwipsPerPixel() { return TwipsPerPixelAt(WindowDpi(window_.get())); }

std::unique_ptr<PictureImage> Win32Platform::DecodePicture(std::span<const std::uint8_t> file) {
  if (!decoder_) decoder_.emplace();
  Decoded decoded = decoder_->Decode(file);
  if (!decoded.picture) RunTimeError("bad picture: " + std::string(decoded.failure));
  return std::move(decoded.picture);
}

void Win32Platform::CreateWindow(const WindowRecord& record, std::span<const TimerSpec> timers) {
  // The record's &H00BBGGRR& is a COLORREF.
  background_.reset(CreateSolidBrush(record.back_color));
  if (!background_) RunTimeError("cannot create the window's background brush");
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance_;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = background_.get();
  window_class.lpszClassName = kWindowClass;
  if (RegisterClassExW(&window_class) == 0) SystemFailure("cannot register the window class");

  // The primary monitor alone, as a maximized window would: the butterfly
  // then never flies where no monitor shows it. The others get covers.
  const std::vector<wchar_t> caption = ToUtf16(record.caption);
  monitors_ = CurrentMonitors();
  window_.reset(CreatePopup(monitors_.primary, caption.data()));
  PlaceCovers();
  const HWND window = window_.get();

  // Set one right after the other, so both run in the same phase. Id 0 is
  // not a valid timer id; event index i is id i + 1.
  for (const TimerSpec& timer : timers) {
    if (SetTimer(window, timer_count_ + 1, static_cast<UINT>(timer.interval_ms), nullptr) == 0) {
      const DWORD error = GetLastError();  // before the name's string can change it
      SystemFailure("cannot start the timer " + std::string(timer.name), error);
    }
    ++timer_count_;
  }
}

PixelSize Win32Platform::InnerSize() {
  RECT client{};
  if (!window_ || !GetClientRect(window_.get(), &client)) return {};
  return {client.right - client.left, client.bottom - client.top};
}

// Hidden until Show. A pop-up has no border or title bar, a tool window no
// task-bar button; top-most keeps it over every normal window and the task
// bars.
HWND Win32Platform::CreatePopup(const RECT& area, const wchar_t* caption) {
  const HWND window =
      CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kWindowClass, caption, WS_POPUP, area.left,
                      area.top, Width(area), Height(area), nullptr, nullptr, instance_, this);
  if (window == nullptr) SystemFailure("cannot create the window");
  return window;
}

// One cover a monitor other than the primary: the same class, so it paints
// the background and reports input as the form's window does. Each goes just
// beneath the form's window, which a cover overlapping the primary monitor
// must not hide.
void Win32Platform::PlaceCovers() {
  const std::vector<RECT>& monitors = monitors_.others;
  while (covers_.size() > monitors.size()) covers_.pop_back();
  const UINT show = IsWindowVisible(window_.get()) ? SWP_SHOWWINDOW : 0;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const RECT& area = monitors[i];
    if (i == covers_.size()) covers_.emplace_back(CreatePopup(area, L""));
    SetWindowPos(covers_[i].get(), window_.get(), area.left, area.top, Width(area), Height(area),
                 SWP_NOACTIVATE | show);
  }
}

void Win32Platform::ShowWindow() {
  if (!window_) return;
  for (const UniqueWindow& cover : covers_) ::ShowWindow(cover.get(), SW_SHOWNOACTIVATE);
  // Not maximized: Wine does not maximize it again after a resolution change
  // made outside it. The window already has the primary monitor's place.
  ::ShowWindow(window_.get(), SW_SHOW);
  SetForegroundWindow(window_.get());  // active, so the keys come here
  UpdateWindow(window_.get());
}

// Real Windows sends WM_DISPLAYCHANGE when the resolution changes; Wine 8
// sends none for a RandR change made outside it, and its window keeps the
// old size, while the monitors it reports follow within about 0.5 s. So
// every tick compares too, before the flight reads the inner size.
void Win32Platform::FollowScreen() {
  MonitorLayout now = CurrentMonitors();
  if (now == monitors_) return;
  monitors_ = std::move(now);
  if (!window_) return;
  const RECT& primary = monitors_.primary;
  SetWindowPos(window_.get(), nullptr, primary.left, primary.top, Width(primary), Height(primary),
               SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceCovers();
}

void Win32Platform::DestroyWindow() {
  // DestroyWindow removes the window's timers with it; a WM_TIMER already
  // taken from the queue finds no timer left.
  timer_count_ = 0;
  covers_.clear();
  window_.reset();
  // A sent message (WM_ENDSESSION always is) runs inside GetMessage, which
  // then waits on for a posted one; with the window gone none would come, and
  // the host would never see that no window is left.
  PostQuitMessage(0);
}

RECT Win32Platform::SpriteRect(const SpriteState& sprite) {
  if (sprite.picture == nullptr || !sprite.visible) return {};
  return {sprite.x, sprite.y, sprite.x + sprite.picture->width, sprite.y + sprite.picture->height};
}

void Win32Platform::SpriteChanged(const SpriteState& sprite) {
  const RECT next = SpriteRect(sprite);
  const bool same_picture = sprite.picture == sprite_.picture;
  sprite_ = sprite;
  if (same_picture && EqualRect(&next, &sprite_rect_)) return;
  // Only the old and the new place: nothing else of the window changes. The
  // flight sets Left, then Top; WM_PAINT comes once the queue is empty, so
  // both moves are painted together.
  if (window_) {
    if (!IsRectEmpty(&sprite_rect_)) InvalidateRect(window_.get(), &sprite_rect_, FALSE);
    if (!IsRectEmpty(&next)) InvalidateRect(window_.get(), &next, FALSE);
  }
  sprite_rect_ = next;
}

void Win32Platform::Paint(HWND window) {
  const PaintScope paint(window);
  if (paint.dc() == nullptr) return;
  const auto* picture = static_cast<const DibPicture*>(sprite_.picture);
  const bool sprite = window == window_.get() && !IsRectEmpty(&sprite_rect_);
  PaintArea(paint.dc(), paint.area(), background_.get(), sprite ? picture : nullptr,
            {sprite_rect_.left, sprite_rect_.top});
}

void Win32Platform::ShowCursor(bool show, std::int32_t) {
  // The window system's own counter moves in step with the host's.
  ::ShowCursor(show ? TRUE : FALSE);
}

void Win32Platform::Deliver(const Event& event) {
  if (sink_ != nullptr) sink_->Deliver(event);
}

void Win32Platform::Dispatch(const MSG& message) {
  // WM_QUIT from another program is a request to end, as WM_CLOSE is; the
  // one DestroyWindow posts finds the form unloaded already.
  if (message.message == WM_QUIT)
    Deliver({Event::Kind::Close});
  else
    DispatchMessageW(&message);
}

void Win32Platform::PumpWaiting(EventSink& sink) {
  sink_ = &sink;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) Dispatch(message);
}

void Win32Platform::WaitAndDeliver(EventSink& sink) {
  sink_ = &sink;
  MSG message;
  if (GetMessageW(&message, nullptr, 0, 0) == -1)
    SystemFailure("cannot read the window's messages");
  Dispatch(message);
  PumpWaiting(sink);
}

void Win32Platform::ReportError(std::string_view line) {
  WriteErrorLine(GetStdHandle(STD_ERROR_HANDLE), line);
}

void Win32Platform::Exit(int status) { ExitProcess(static_cast<UINT>(status)); }

LRESULT CALLBACK Win32Platform::WindowProc(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* platform = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (platform == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  // A C++ exception must not unwind through user32's frames. The event
  // operations throw nothing of their own; only an allocation can fail.
  try {
    return platform->HandleMessage(window, message, wparam, lparam);
  } catch (const std::bad_alloc&) {
    platform->ReportError(DiagnosticLine::RunTimeError({"out of memory"}).text());
  } catch (...) {
    platform->ReportError(DiagnosticLine::RunTimeError({"unexpected exception"}).text());
  }
  platform->Exit(kExitError);
}

LRESULT Win32Platform::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      FollowScreen();
      if (wparam >= 1 && wparam <= timer_count_) {
        Event tick{Event::Kind::Timer};
        tick.timer = static_cast<int>(wparam - 1);
        Deliver(tick);
      }
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Not on to DefWindowProc: Alt+F4 is a key like any other here.
      Deliver(KeyDownEvent(wparam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP:
      Deliver(ButtonEvent(message, wparam));
      // The X buttons' messages say they were handled with TRUE.
      return message == WM_XBUTTONDOWN || message == WM_XBUTTONUP ? TRUE : 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // A turn of any size, either way. It comes to the focus window or, on
      // Windows 10 and later, the one under the pointer: one of ours either way.
      Deliver({Event::Kind::Wheel});
      return 0;
    case WM_MOUSEMOVE: {
      // Windows also sends one when the window appears under the resting
      // pointer or the cursor changes; a report at the same place again is
      // harmless, as the dismissal watch compares exact positions. Over a
      // cover, the place is the same point in the form's inner area, so
      // that moving between the windows is a move too.
      // Signed 16-bit coordinates: LOWORD would turn -1 into 65535.
      POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      if (window != window_.get()) MapWindowPoints(window, window_.get(), &at, 1);
      Deliver(MouseMoveEvent(wparam, at));
      return 0;
    }
    case WM_CLOSE:
      // Not DefWindowProc's DestroyWindow: the host unloads the form first.
      Deliver({Event::Kind::Close});
      return 0;
    case WM_DISPLAYCHANGE:
      FollowScreen();
      return 0;
    case WM_ENDSESSION:
      // FALSE: the session goes on after all (another program vetoed its
      // end), and so does the saver.
      if (wparam) Deliver({Event::Kind::Close});
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT draws the background with the sprite, in one copy
    case WM_PAINT:
      Paint(window);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace host::win32
