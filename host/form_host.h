// The form host as the program sees it: the window object and its controls,
// the host's statements (DoEvents, End, Unload ...), its string helpers and
// its checked arithmetic. This is the only host header the core includes; it
// names no platform.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/scene_description.h"

namespace host {

// A decoded picture. Each backend derives its own (a pixmap pair, a DIB, a
// pixel buffer); the core only ever passes it along.
struct PictureImage {
  PictureImage(int width_px, int height_px) : width(width_px), height(height_px) {}
  virtual ~PictureImage() = default;
  PictureImage(const PictureImage&) = delete;
  PictureImage& operator=(const PictureImage&) = delete;
  int width;   // pixels
  int height;  // pixels
};

// A handle on a decoded picture. Copying it shares the picture: a frame put on
// the sprite is the frame control's own picture, never a copy of its pixels.
class Picture {
 public:
  Picture() = default;
  explicit Picture(const PictureImage* image) : image_(image) {}
  const PictureImage* Image() const { return image_; }
  explicit operator bool() const { return image_ != nullptr; }
  bool operator==(const Picture&) const = default;

 private:
  const PictureImage* image_ = nullptr;
};

class Form;

// The host's run-time error: one line naming the error, then the program ends
// with a non-zero status.
[[noreturn]] void RunTimeError(std::string_view what);

// An image control. Positions and sizes are twips, kept exactly as set.
class Image {
 public:
  host::Picture Picture() const { return picture_; }
  // Draws the picture at the control's top-left corner and, stretching being
  // off, gives the control the picture's size; Left and Top stay.
  void Picture(host::Picture picture);
  float Left() const { return left_; }
  void Left(float twips);
  float Top() const { return top_; }
  void Top(float twips);
  float Width() const { return width_; }
  float Height() const { return height_; }
  bool Visible() const { return visible_; }

 private:
  friend class Host;
  Form* form_ = nullptr;
  host::Picture picture_;
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
};

// A control array: elements by a 16-bit index. An index with no element is
// the run-time error, never a read beside the array.
template <typename Control, std::size_t N>
class ControlArray {
 public:
  Control& operator()(std::int16_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= N)
      RunTimeError("control array element does not exist");
    return elements_[static_cast<std::size_t>(index)];
  }
  static constexpr std::size_t size() { return N; }

 private:
  std::array<Control, N> elements_;
};

// A timer control: raises its Timer event every Interval milliseconds while
// enabled. The event operation is bound when the window object is made.
class Timer {
 public:
  explicit Timer(std::function<void()> on_timer) : on_timer_(std::move(on_timer)) {}
  int Interval() const { return interval_; }
  bool Enabled() const { return enabled_; }

 private:
  friend class Host;
  std::function<void()> on_timer_;
  int interval_ = 0;
  bool enabled_ = true;
  bool running_ = false;  // its event operation is on the stack
};

// A window object. The program derives its window from it, holds the controls
// the scene description names, and overrides the event operations it handles.
class Form {
 public:
  Form() = default;
  virtual ~Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  float ScaleWidth() const;
  float ScaleHeight() const;
  // Shown at once, not modal, and active so keys reach it.
  void Show();

  virtual void Form_Load() {}
  virtual void Form_Unload(std::int16_t& Cancel) { (void)Cancel; }
  virtual void Form_Click() {}
  virtual void Form_KeyDown(std::int16_t& KeyCode, std::int16_t& Shift) {
    (void)KeyCode;
    (void)Shift;
  }
  virtual void Form_MouseMove(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y) {
    (void)Button;
    (void)Shift;
    (void)X;
    (void)Y;
  }

  // The controls by the names the scene description gives them; nullptr for
  // a name the window does not have.
  virtual Image* FindImage(std::string_view name, std::int16_t index) = 0;
  virtual Timer* FindTimer(std::string_view name) = 0;

 private:
  friend class Host;
  friend class Image;
  class Host* host_ = nullptr;
};

// The host's statements and functions.
bool PrevInstance();
// The argument string: the command line without the program's path and the
// blanks after it. UTF-8.
std::string Command();
// Raises Unload (Cancel left as the handler leaves it) and destroys the window
// with its controls and timers; with no window left the program ends once the
// running event operation returns.
void Unload(Form& form);
// Runs the events already waiting, nested in the caller, then returns. A
// timer's event never nests inside itself. Returns the number of open forms.
int DoEvents();
// Ends the program at once: no more of its code runs, Unload is not raised.
[[noreturn]] void End();
// The pointer display counter: 0 lowers it, non-zero raises it; the pointer
// shows while it is 0 or more. Returns the new counter.
std::int32_t ShowCursor(std::int32_t bShow);

// String helpers. Characters are UTF-8 code points; a byte that is not part of
// a valid sequence counts as one character of its own.
std::string Left(std::string_view text, std::size_t count);
// Upper case of the ASCII letters only: locale-independent, so no other
// letter can turn into an "S".
std::string UCase(std::string_view text);

// Checked arithmetic: the overflow tests the host puts on the program's
// integer and float results. A result that overflows its type, or a float
// result that is not a number, raises the run-time error.
std::int16_t AddInteger(std::int16_t a, std::int16_t b);
std::uint8_t ToByte(std::int16_t value);
float Add(float a, float b);
float Subtract(float a, float b);
float Negate(float value);

// The program's entry: each real backend defines it. Makes its platform,
// builds `form` hidden from `scene`, raises Load and runs the event loop; it
// never returns.
[[noreturn]] void RunProgram(int argc, char** argv, std::unique_ptr<Form> form,
                             const SceneDescription& scene);

}  // namespace host
