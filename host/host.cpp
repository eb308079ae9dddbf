#include "host/host.h"

#include <string>

#include "host/picture_record.h"
#include "host/twips.h"

namespace host {
namespace {
Host* current_host = nullptr;

// Keeps the count of event operations on the stack, so the host knows when the
// outermost one has returned.
class OperationScope {
 public:
  explicit OperationScope(int& depth) : depth_(depth) { ++depth_; }
  ~OperationScope() { --depth_; }
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;

 private:
  int& depth_;
};
}  // namespace

Host::Host(Platform& platform) : platform_(platform) { current_host = this; }

Host::~Host() {
  if (current_host == this) current_host = nullptr;
}

Host* Host::Current() { return current_host; }

void Host::Load(std::unique_ptr<Form> form, const SceneDescription& scene) {
  form_ = std::move(form);
  form_->host_ = this;
  Build(scene);
  {
    OperationScope scope(depth_);
    form_->Form_Load();
  }
  EndIfNoWindow();
}

void Host::Build(const SceneDescription& scene) {
  std::vector<TimerSpec> timer_specs;
  for (const ControlRecord& record : scene.controls) {
    if (record.kind == ControlKind::Timer) {
      Timer* timer = form_->FindTimer(record.name);
      if (timer == nullptr) RunTimeError("the window has no timer " + std::string(record.name));
      timer->interval_ = record.interval;
      timers_.push_back(timer);
      timer_specs.push_back({record.name, record.interval});
      continue;
    }
    Image* image = form_->FindImage(record.name, record.index);
    if (image == nullptr) RunTimeError("the window has no image " + std::string(record.name));
    image->form_ = form_.get();
    image->left_ = record.left;
    image->top_ = record.top;
    image->width_ = record.width;
    image->height_ = record.height;
    image->visible_ = record.visible;
    if (record.picture_offset != kNoPicture) {
      if (record.picture_offset < 0) RunTimeError("bad picture record: negative offset");
      const auto file =
          ReadPictureRecord(scene.pictures, static_cast<std::size_t>(record.picture_offset));
      pictures_.push_back(platform_.DecodePicture(file));
      image->Picture(host::Picture(pictures_.back().get()));
    }
  }
  // The window comes last so that nothing is created on the screen for a
  // scene that cannot be built; the timers start with it.
  platform_.CreateWindow(scene.window, timer_specs);
}

[[noreturn]] void Host::Run() {
  for (;;) {
    platform_.WaitAndDeliver(*this);
    EndIfNoWindow();
  }
}

void Host::Deliver(const Event& event) {
  if (destroyed_) return;
  OperationScope scope(depth_);
  switch (event.kind) {
    case Event::Kind::Timer: {
      if (event.timer < 0 || static_cast<std::size_t>(event.timer) >= timers_.size()) return;
      Timer& timer = *timers_[static_cast<std::size_t>(event.timer)];
      // A tick that comes due while its own operation pumps events is dropped,
      // as platform timers do: the event never nests inside itself.
      if (timer.running_ || !timer.enabled_ || !timer.on_timer_) return;
      timer.running_ = true;
      timer.on_timer_();
      timer.running_ = false;
      break;
    }
    case Event::Kind::ButtonDown:
    case Event::Kind::ButtonUp:
    case Event::Kind::Wheel:
      DeliverInput(event);
      break;
    case Event::Kind::KeyDown: {
      std::int16_t key_code = event.key_code;
      std::int16_t shift = event.shift;
      form_->Form_KeyDown(key_code, shift);
      break;
    }
    case Event::Kind::MouseMove: {
      std::int16_t button = event.button;
      std::int16_t shift = event.shift;
      const float twips_per_pixel = platform_.TwipsPerPixel();
      float x = event.x * twips_per_pixel;
      float y = event.y * twips_per_pixel;
      form_->Form_MouseMove(button, shift, x, y);
      break;
    }
    case Event::Kind::Close:
      UnloadForm();
      break;
  }
}

void Host::DeliverInput(const Event& event) {
  // A click is a press and a release of the same button on the window: a
  // button held when the saver started ends nothing when it is let go, nor
  // does letting go of it while another is down. A turn of the wheel, which
  // users expect to wake a screen, is a click of its own.
  const bool numbered = event.button >= 1 && event.button <= 32;
  const std::uint32_t bit = numbered ? 1U << (event.button - 1) : 0;
  switch (event.kind) {
    case Event::Kind::ButtonDown:
      buttons_down_ |= bit;
      return;
    case Event::Kind::ButtonUp:
      if ((buttons_down_ & bit) == 0) return;
      buttons_down_ &= ~bit;
      break;
    default:
      break;
  }
  form_->Form_Click();
}

void Host::ImageChanged(const Image& image) {
  if (destroyed_ || !image.visible_) return;
  // Twips become the backend's pixels here only, for every backend.
  const float twips_per_pixel = platform_.TwipsPerPixel();
  platform_.SpriteChanged({image.picture_.Image(), TwipsToPixels(image.left_, twips_per_pixel),
                           TwipsToPixels(image.top_, twips_per_pixel), image.visible_});
}

std::int32_t Host::ShowCursor(bool show) {
  cursor_counter_ += show ? 1 : -1;
  platform_.ShowCursor(show, cursor_counter_);
  return cursor_counter_;
}

void Host::UnloadForm() {
  if (destroyed_) return;
  std::int16_t cancel = 0;
  {
    OperationScope scope(depth_);
    form_->Form_Unload(cancel);
  }
  if (cancel != 0) return;
  destroyed_ = true;
  platform_.DestroyWindow();
}

void Host::EndIfNoWindow() {
  if (depth_ == 0 && destroyed_) platform_.Exit(kExitNormal);
}

[[noreturn]] void RunOnPlatform(Platform& platform, std::unique_ptr<Form> form,
                                const SceneDescription& scene) {
  Host host(platform);
  host.Load(std::move(form), scene);
  host.Run();
}

}  // namespace host
